# The keyword table of the vocabulary module, StartUp/Keywords.oda, from the English-Vietnamese
# sources (meanings, sounds) and WordNet (kinds of nouns, English definitions), with the
# American/British pairs of content/keywords/american_british.txt. Rebuilt only when a source
# or the builder changed; the sounds are the dictionary's own (its first sound pack).
if(TARGET lumora_keywordbuild)
  if(NOT DEFINED LUMORA_WORDNET_DIR)
    set(LUMORA_WORDNET_DIR /usr/share/wordnet CACHE PATH "The WordNet database files")
  endif()
  if(EXISTS ${LUMORA_WORDNET_DIR}/data.noun)
    set(keywords_bin ${CMAKE_CURRENT_BINARY_DIR}/keywords)
    set(keywords_pairs ${CMAKE_CURRENT_LIST_DIR}/keywords/american_british.txt)
    file(GLOB keywords_ev CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev/*.txt)
    # The English definitions are WordNet's: its licence goes beside the table.
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/Keywords.oda ${LUMORA_STARTUP_DIR}/Keywords.licence.txt
      COMMAND ${CMAKE_COMMAND} -E make_directory ${keywords_bin}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:lumora_keywordbuild>
              --ev ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev --wordnet ${LUMORA_WORDNET_DIR} --pairs ${keywords_pairs}
              --table ${keywords_bin}/Keywords.odf --archive ${LUMORA_STARTUP_DIR}/Keywords.oda
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/dictionary_ee/LICENCE.txt ${LUMORA_STARTUP_DIR}/Keywords.licence.txt
      DEPENDS lumora_keywordbuild ${keywords_ev} ${keywords_pairs} ${LUMORA_WORDNET_DIR}/data.noun
              ${CMAKE_CURRENT_LIST_DIR}/dictionary_ee/LICENCE.txt
      COMMENT "Keywords.oda"
      VERBATIM)
    add_custom_target(lumora_keywords DEPENDS ${LUMORA_STARTUP_DIR}/Keywords.oda)
    add_dependencies(program_data lumora_keywords)
  else()
    message(WARNING "WordNet is missing (scripts/setup.sh installs wordnet-base): no Keywords.oda")
  endif()
endif()
