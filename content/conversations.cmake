# The advanced conversations, from content/conversations (tools/convbuild):
#   pictures/*.pic   the chapters' pictures (lumora_picdraw)
#   chapters/*.txt   the chapters with their requests and key-sentence items
#   formats.txt      the formats their documents share
# into StartUp/Convers.oda and StartUp/CNSItems.oda, the chapter menu StartUp/Interface/
# convmenu.trk (entry 367 of the interface pack: content/interface_conversations.cmake hands it
# to the pack) and the sentence sound pack, spoken by espeak-ng and encoded by lame (the sounds
# are kept in conversations/speech and made again only when a sentence changes), laid out on
# the content server as CNSSents.zip at the base address (its one entry CNSSents.oda).
find_program(LUMORA_ESPEAK espeak-ng)
find_program(LUMORA_LAME lame)
if(TARGET lumora_convbuild AND TARGET lumora_picdraw AND LUMORA_ESPEAK AND LUMORA_LAME)
  set(conv_src ${CMAKE_CURRENT_LIST_DIR}/conversations)
  set(conv_bin ${CMAKE_CURRENT_BINARY_DIR}/conversations)
  file(GLOB conv_pics CONFIGURE_DEPENDS ${conv_src}/pictures/*.pic)
  set(conv_dexes)
  foreach(pic ${conv_pics})
    get_filename_component(name ${pic} NAME_WE)
    add_custom_command(OUTPUT ${conv_bin}/pictures/${name}.dex
      COMMAND ${CMAKE_COMMAND} -E make_directory ${conv_bin}/pictures
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_picdraw> ${pic} ${conv_bin}/pictures/${name}.dex
      DEPENDS lumora_picdraw ${pic}
      COMMENT "Conversation chapter picture: ${name}"
      VERBATIM)
    list(APPEND conv_dexes ${conv_bin}/pictures/${name}.dex)
  endforeach()
  file(GLOB conv_sources CONFIGURE_DEPENDS ${conv_src}/formats.txt ${conv_src}/chapters/*.txt)
  set(conv_server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT)
  set(lumora_conversation_menu ${LUMORA_STARTUP_DIR}/Interface/convmenu.trk)
  set(conv_out ${LUMORA_STARTUP_DIR}/Convers.oda ${LUMORA_STARTUP_DIR}/CNSItems.oda ${lumora_conversation_menu}
      ${conv_server}/CNSSents.zip)
  add_custom_command(OUTPUT ${conv_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_convbuild> --source ${conv_src} --pictures ${conv_bin}/pictures
            --work ${conv_bin}/work --out ${LUMORA_STARTUP_DIR} --pack ${conv_bin}/pack
            --zip ${conv_server}/CNSSents.zip --menu ${lumora_conversation_menu} --cache ${conv_bin}/speech
    DEPENDS lumora_convbuild ${conv_sources} ${conv_dexes}
    COMMENT "Advanced conversations: Convers.oda, CNSItems.oda, the chapter menu and CNSSents.zip (espeak-ng, lame)"
    VERBATIM)
  add_custom_target(lumora_conversations DEPENDS ${conv_out})
  add_dependencies(program_data lumora_conversations)
else()
  message(WARNING "espeak-ng or lame is missing (scripts/setup.sh installs them): no advanced conversations")
endif()
