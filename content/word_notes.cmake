# The word-note tables of the references panel, from content/word_notes/ (and WordNet):
#   StartUp/SynAnts.oda   synonyms and antonyms of single-word WordNet lemmas
#   StartUp/Usage.oda     usage notes (usage.txt)
#   StartUp/Prefixes.oda  English prefixes (prefixes.txt)
#   StartUp/Suffixes.oda  English suffixes (suffixes.txt)
# Each is rebuilt only when its source (or the builder) changed.
if(TARGET lumora_notebuild)
  set(notes_bin ${CMAKE_CURRENT_BINARY_DIR}/word_notes)
  set(notes_env ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
  set(notes_outputs)
  if(NOT DEFINED LUMORA_WORDNET_DIR)
    set(LUMORA_WORDNET_DIR /usr/share/wordnet CACHE PATH "The WordNet database files")
  endif()
  if(EXISTS ${LUMORA_WORDNET_DIR}/data.noun)
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/SynAnts.oda
      COMMAND ${notes_env} $<TARGET_FILE:lumora_notebuild> thesaurus --wordnet ${LUMORA_WORDNET_DIR}
              --table ${notes_bin}/SynAnts.odf --archive ${LUMORA_STARTUP_DIR}/SynAnts.oda
      DEPENDS lumora_notebuild ${LUMORA_WORDNET_DIR}/data.noun
      COMMENT "Word notes: SynAnts.oda from WordNet"
      VERBATIM)
    list(APPEND notes_outputs ${LUMORA_STARTUP_DIR}/SynAnts.oda)
  endif()
  foreach(part "usage;usage;Usage" "prefix;prefixes;Prefixes" "suffix;suffixes;Suffixes")
    list(GET part 0 kind)
    list(GET part 1 src)
    list(GET part 2 name)
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/${name}.oda
      COMMAND ${notes_env} $<TARGET_FILE:lumora_notebuild> ${kind}
              --source ${CMAKE_CURRENT_LIST_DIR}/word_notes/${src}.txt
              --table ${notes_bin}/${name}.odf --archive ${LUMORA_STARTUP_DIR}/${name}.oda
      DEPENDS lumora_notebuild ${CMAKE_CURRENT_LIST_DIR}/word_notes/${src}.txt
      COMMENT "Word notes: ${name}.oda"
      VERBATIM)
    list(APPEND notes_outputs ${LUMORA_STARTUP_DIR}/${name}.oda)
  endforeach()
  add_custom_target(lumora_word_notes DEPENDS ${notes_outputs})
  add_dependencies(program_data lumora_word_notes)
endif()
