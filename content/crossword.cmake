# The crossword's word table: StartUp/CRWWords.oda from content/crossword/crossword_words.csv,
# one record a word ("Word", and its Vietnamese clue "Meaning"), kept in the order of the
# source, since the crossword scene names its words by record number. The words are head
# words of the English-Vietnamese dictionary, whose sound pack speaks them.
if(TARGET lumora_tablebuild)
  set(crw_src ${CMAKE_CURRENT_LIST_DIR}/crossword/crossword_words.csv)
  set(crw_table ${CMAKE_CURRENT_BINARY_DIR}/crossword/CRWWords.odf)
  add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/CRWWords.oda
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/crossword
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_tablebuild> --csv ${crw_src} --table ${crw_table} --archive ${LUMORA_STARTUP_DIR}/CRWWords.oda
    DEPENDS lumora_tablebuild ${crw_src}
    COMMENT "Crossword words: CRWWords.oda"
    VERBATIM)
  add_custom_target(lumora_crossword_words DEPENDS ${LUMORA_STARTUP_DIR}/CRWWords.oda)
  add_dependencies(program_data lumora_crossword_words)
endif()
