# The grammar course for beginners, from content/abc_grammar (tools/abcbuild):
#   lessons/*.txt    the lessons: title, lesson document, word list and notes on the words
#   formats.txt      the formats their documents share
# into StartUp/ABCGrams.oda, the lesson menu StartUp/Interface/abcmenu.trk (a tracker block
# whose item n opens lesson n, for the interface pack's lesson menu entry) and the example
# sentences' sound pack, spoken by espeak-ng and encoded by lame (the sounds are kept in
# abc_grammar/speech and made again only when a sentence changes), laid out on the content
# server as ABCSents.zip at the base address (its one entry ABCSents.oda). The word lines name
# their pictures by the file names of content/dictionary_pictures, whose order numbers them.
find_program(LUMORA_ESPEAK espeak-ng)
find_program(LUMORA_LAME lame)
if(TARGET lumora_abcbuild AND LUMORA_ESPEAK AND LUMORA_LAME)
  set(abc_src ${CMAKE_CURRENT_LIST_DIR}/abc_grammar)
  set(abc_bin ${CMAKE_CURRENT_BINARY_DIR}/abc_grammar)
  file(GLOB abc_sources CONFIGURE_DEPENDS ${abc_src}/formats.txt ${abc_src}/lessons/*.txt)
  file(GLOB abc_pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dictionary_pictures/*.svg)
  set(abc_server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT)
  set(lumora_abc_grammar_menu ${LUMORA_STARTUP_DIR}/Interface/abcmenu.trk)
  set(abc_out ${LUMORA_STARTUP_DIR}/ABCGrams.oda ${lumora_abc_grammar_menu} ${abc_server}/ABCSents.zip)
  add_custom_command(OUTPUT ${abc_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_abcbuild> --source ${abc_src} --pictures ${CMAKE_CURRENT_LIST_DIR}/dictionary_pictures
            --work ${abc_bin}/work --out ${LUMORA_STARTUP_DIR} --pack ${abc_bin}/pack
            --zip ${abc_server}/ABCSents.zip --menu ${lumora_abc_grammar_menu} --cache ${abc_bin}/speech
    DEPENDS lumora_abcbuild ${abc_sources} ${abc_pictures}
    COMMENT "Grammar for beginners: ABCGrams.oda, the lesson menu and ABCSents.zip (espeak-ng, lame)"
    VERBATIM)
  add_custom_target(lumora_abc_grammar DEPENDS ${abc_out})
  add_dependencies(program_data lumora_abc_grammar)
else()
  message(WARNING "espeak-ng or lame is missing (scripts/setup.sh installs them): no grammar for beginners")
endif()
