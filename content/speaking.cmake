# The practice dialogues of the basic conversations, from content/speaking:
#   dialogues.txt     which dialogues the content server lists and which are units of the
#                     built-in dialogue table, in order
#   dialogues/*.txt   one dialogue each: title, roles with their espeak-ng voices, the script,
#                     the situation and vocabulary in Vietnamese, the scene and the speakers'
#                     looks for the drawing
# The dialogue builder speaks every line apart (the spoken lines are kept in speaking/speech
# and spoken again only when a line changes) and lays the dialogues out on the content server
# as Speaking/<file> with the thumbnails Speaking/<file stem>.jpg and the list
# Speaking/Dialogs.list, and the table SpeakDlgs.oda as the pack SpeakDlgs.zip at the server's
# base. Nothing here needs the network.
find_program(LUMORA_ESPEAK espeak-ng)
if(TARGET lumora_dialogbuild AND LUMORA_ESPEAK)
  set(speaking_src ${CMAKE_CURRENT_LIST_DIR}/speaking)
  set(speaking_bin ${CMAKE_CURRENT_BINARY_DIR}/speaking)
  set(speaking_server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT)
  file(GLOB speaking_sources CONFIGURE_DEPENDS ${speaking_src}/dialogues/*.txt)
  set(speaking_stamp ${speaking_bin}/dialogues.stamp)
  add_custom_command(OUTPUT ${speaking_stamp} ${speaking_server}/Speaking/Dialogs.list ${speaking_server}/SpeakDlgs.zip
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_dialogbuild> --index ${speaking_src}/dialogues.txt --sources ${speaking_src}/dialogues
            --cache ${speaking_bin}/speech --work ${speaking_bin}/work --server ${speaking_server}
    COMMAND ${CMAKE_COMMAND} -E touch ${speaking_stamp}
    DEPENDS lumora_dialogbuild ${speaking_src}/dialogues.txt ${speaking_sources}
    COMMENT "Practice dialogues: Speaking/*.lms, Speaking/Dialogs.list and SpeakDlgs.zip (lines spoken by espeak-ng)"
    VERBATIM)
  add_custom_target(lumora_speaking_dialogues DEPENDS ${speaking_stamp})
  add_dependencies(program_data lumora_speaking_dialogues)
else()
  message(WARNING "espeak-ng is missing (scripts/setup.sh installs it): no practice dialogues")
endif()
