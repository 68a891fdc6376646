# The thematic lexicon StartUp/Lexicon.oda of the vocabulary module: 14 categories, 129
# subjects and their groups of words, from content/lexicon/lexicon.txt and WordNet's nouns,
# with the meanings and pictures of the English-Vietnamese sources.
if(TARGET lumora_lexbuild)
  if(NOT DEFINED LUMORA_WORDNET_DIR)
    set(LUMORA_WORDNET_DIR /usr/share/wordnet CACHE PATH "The WordNet database files")
  endif()
  if(EXISTS ${LUMORA_WORDNET_DIR}/data.noun)
    set(lexicon_src ${CMAKE_CURRENT_LIST_DIR}/lexicon/lexicon.txt)
    file(GLOB lexicon_ev CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev/*.txt)
    file(GLOB lexicon_pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dictionary_pictures/*.svg)
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/Lexicon.oda
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/lexicon
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_lexbuild> --source ${lexicon_src} --wordnet ${LUMORA_WORDNET_DIR}
              --ev ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev --pictures ${CMAKE_CURRENT_LIST_DIR}/dictionary_pictures
              --table ${CMAKE_CURRENT_BINARY_DIR}/lexicon/Lexicon.odf --archive ${LUMORA_STARTUP_DIR}/Lexicon.oda
      DEPENDS lumora_lexbuild ${lexicon_src} ${lexicon_ev} ${lexicon_pictures} ${LUMORA_WORDNET_DIR}/data.noun
      COMMENT "Program data: Lexicon.oda from WordNet"
      VERBATIM)
    add_custom_target(lumora_lexicon DEPENDS ${LUMORA_STARTUP_DIR}/Lexicon.oda)
    add_dependencies(program_data lumora_lexicon)
  else()
    message(WARNING "WordNet is missing (scripts/setup.sh installs wordnet-base): no Lexicon.oda")
  endif()
endif()
