# The keyword table of the vocabulary module, StartUp/Keywords.oda, from the English-Vietnamese
# sources (meanings, sounds) and WordNet (kinds of nouns, English definitions), with the
# American/British pairs of content/keywords/american_british.txt. Rebuilt only when a source
# or the builder changed; the sounds are the dictionary's own (its first sound pack) but for the
# British words of the pairs, which carry their own British recording.
if(TARGET lumora_keywordbuild)
  if(NOT DEFINED LUMORA_WORDNET_DIR)
    set(LUMORA_WORDNET_DIR /usr/share/wordnet CACHE PATH "The WordNet database files")
  endif()
  if(EXISTS ${LUMORA_WORDNET_DIR}/data.noun)
    set(keywords_bin ${CMAKE_CURRENT_BINARY_DIR}/keywords)
    set(keywords_pairs ${CMAKE_CURRENT_LIST_DIR}/keywords/american_british.txt)
    file(GLOB keywords_ev CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev/*.txt)
    # The British word of each pair is recorded with the British voice (the dictionary's own
    # sounds are American): one espeak-ng and lame step a word, run in parallel by the build
    # and kept until the word leaves the list.
    set(keywords_british)
    set(keywords_speech ${keywords_bin}/british)
    find_program(LUMORA_ESPEAK espeak-ng)
    find_program(LUMORA_LAME lame)
    if(LUMORA_ESPEAK AND LUMORA_LAME)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${keywords_pairs})
      file(STRINGS ${keywords_pairs} keywords_pair_lines REGEX "^[^#].*[|]")
      foreach(line ${keywords_pair_lines})
        string(REGEX REPLACE "^.*[|][ ]*" "" british "${line}")
        string(STRIP "${british}" british)
        if(NOT british MATCHES "^[A-Za-z' -]+$")
          message(FATAL_ERROR "keywords: \"${british}\" is no plain British word")
        endif()
        string(REPLACE " " "_" file_name "${british}")
        add_custom_command(OUTPUT ${keywords_speech}/${file_name}.mp3
          COMMAND ${CMAKE_COMMAND} -E make_directory ${keywords_speech}
          COMMAND ${LUMORA_ESPEAK} -v en-gb -s 150 -w ${keywords_speech}/${file_name}.wav -- ${british}
          COMMAND ${LUMORA_LAME} --silent -b 32 -m m --resample 22.05 ${keywords_speech}/${file_name}.wav ${keywords_speech}/${file_name}.mp3
          COMMAND ${CMAKE_COMMAND} -E rm -f ${keywords_speech}/${file_name}.wav
          COMMENT "Keywords: British recording of ${british}"
          VERBATIM)
        list(APPEND keywords_british ${keywords_speech}/${file_name}.mp3)
      endforeach()
    else()
      message(WARNING "espeak-ng or lame is missing (scripts/setup.sh installs them): the British keywords use the dictionary's sounds")
    endif()
    set(keywords_speech_arg)
    if(keywords_british)
      set(keywords_speech_arg --british ${keywords_speech})
    endif()
    # The English definitions are WordNet's: its licence goes beside the table.
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/Keywords.oda ${LUMORA_STARTUP_DIR}/Keywords.licence.txt
      COMMAND ${CMAKE_COMMAND} -E make_directory ${keywords_bin}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:lumora_keywordbuild>
              --ev ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev --wordnet ${LUMORA_WORDNET_DIR} --pairs ${keywords_pairs}
              ${keywords_speech_arg}
              --table ${keywords_bin}/Keywords.odf --archive ${LUMORA_STARTUP_DIR}/Keywords.oda
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/dictionary_ee/LICENCE.txt ${LUMORA_STARTUP_DIR}/Keywords.licence.txt
      DEPENDS lumora_keywordbuild ${keywords_ev} ${keywords_pairs} ${LUMORA_WORDNET_DIR}/data.noun ${keywords_british}
              ${CMAKE_CURRENT_LIST_DIR}/dictionary_ee/LICENCE.txt
      COMMENT "Keywords.oda"
      VERBATIM)
    add_custom_target(lumora_keywords DEPENDS ${LUMORA_STARTUP_DIR}/Keywords.oda)
    add_dependencies(program_data lumora_keywords)
  else()
    message(WARNING "WordNet is missing (scripts/setup.sh installs wordnet-base): no Keywords.oda")
  endif()
endif()
