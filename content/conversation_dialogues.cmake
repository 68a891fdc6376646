# The dialogues of the advanced conversations, from content/conversations:
#   dialogues.txt     the records of the dialogue table "CNSDlgs.oda", in order
#   dialogues/*.txt   one dialogue each: its button code, the roles with their espeak-ng voices,
#                     the script, the "What do you think?" questions and the explanation in
#                     Vietnamese
# The dialogue builder speaks every line apart (kept in conversations/speech and spoken again
# only when a line changes) and lays the table out on the content server as the pack
# CNSDlgs.zip at the server's base, whose only entry is CNSDlgs.oda. Nothing here needs the
# network.
find_program(LUMORA_ESPEAK espeak-ng)
if(TARGET lumora_dialogbuild AND LUMORA_ESPEAK)
  set(conv_dialogs_src ${CMAKE_CURRENT_LIST_DIR}/conversations)
  set(conv_dialogs_bin ${CMAKE_CURRENT_BINARY_DIR}/conversations)
  set(conv_dialogs_server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT)
  file(GLOB conv_dialogs_sources CONFIGURE_DEPENDS ${conv_dialogs_src}/dialogues/*.txt)
  add_custom_command(OUTPUT ${conv_dialogs_server}/CNSDlgs.zip
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_dialogbuild> --conversations ${conv_dialogs_src}/dialogues.txt
            --sources ${conv_dialogs_src}/dialogues --cache ${conv_dialogs_bin}/speech --work ${conv_dialogs_bin}/work
            --server ${conv_dialogs_server}
    DEPENDS lumora_dialogbuild ${conv_dialogs_src}/dialogues.txt ${conv_dialogs_sources}
    COMMENT "Conversation dialogues: CNSDlgs.zip (lines spoken by espeak-ng)"
    VERBATIM)
  add_custom_target(lumora_conversation_dialogues DEPENDS ${conv_dialogs_server}/CNSDlgs.zip)
  add_dependencies(program_data lumora_conversation_dialogues)
else()
  message(WARNING "espeak-ng is missing (scripts/setup.sh installs it): no conversation dialogues")
endif()
