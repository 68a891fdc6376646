# The word-note tables of the references panel, from content/word_notes/ (and WordNet):
#   StartUp/SynAnts.oda   synonyms and antonyms of single-word WordNet lemmas
#   StartUp/Usage.oda     usage notes (usage.txt)
#   StartUp/Prefixes.oda  English prefixes (prefixes.txt)
#   StartUp/Suffixes.oda  English suffixes (suffixes.txt)
#   StartUp/GrammarSum.oda  grammar summaries of the everyday hints (grammar.txt)
#   StartUp/Phrases.oda   the recordings of the basic conversations' phrase lessons (records
#                         1-227, content/speaking/phrases.txt) and the everyday phrases
#                         (phrases.txt, from record 228), espeak-ng + lame
#   StartUp/PhraseContent.oda  the phrase lessons of the basic conversations
#   StartUp/CommWords.oda the common words of the everyday hints (the English-Vietnamese sources)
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
  add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/GrammarSum.oda
    COMMAND ${notes_env} $<TARGET_FILE:lumora_notebuild> grammar --source ${CMAKE_CURRENT_LIST_DIR}/word_notes/grammar.txt
            --table ${notes_bin}/GrammarSum.odf --archive ${LUMORA_STARTUP_DIR}/GrammarSum.oda
    DEPENDS lumora_notebuild ${CMAKE_CURRENT_LIST_DIR}/word_notes/grammar.txt
    COMMENT "Word notes: GrammarSum.oda"
    VERBATIM)
  list(APPEND notes_outputs ${LUMORA_STARTUP_DIR}/GrammarSum.oda)
  set(lessons_src ${PROJECT_SOURCE_DIR}/content/speaking/phrases.txt)
  add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/PhraseContent.oda
    COMMAND ${notes_env} $<TARGET_FILE:lumora_notebuild> lessons --lessons ${lessons_src}
            --table ${notes_bin}/PhraseContent.odf --archive ${LUMORA_STARTUP_DIR}/PhraseContent.oda
    DEPENDS lumora_notebuild ${lessons_src}
    COMMENT "Word notes: PhraseContent.oda"
    VERBATIM)
  list(APPEND notes_outputs ${LUMORA_STARTUP_DIR}/PhraseContent.oda)
  find_program(LUMORA_ESPEAK espeak-ng)
  find_program(LUMORA_LAME lame)
  if(LUMORA_ESPEAK AND LUMORA_LAME)
    set(phrases_src ${CMAKE_CURRENT_LIST_DIR}/word_notes/phrases.txt)
    # The sentence list is rewritten only when a sentence changed, so a changed description
    # does not record everything again.
    add_custom_command(OUTPUT ${notes_bin}/sentences.stamp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${notes_bin}
      COMMAND ${notes_env} $<TARGET_FILE:lumora_notebuild> sentences --source ${phrases_src} --lessons ${lessons_src}
              --out ${notes_bin}/sentences.txt
      COMMAND ${CMAKE_COMMAND} -E touch ${notes_bin}/sentences.stamp
      DEPENDS lumora_notebuild ${phrases_src} ${lessons_src}
      VERBATIM)
    add_custom_command(OUTPUT ${notes_bin}/speech/ipa.txt
      COMMAND bash ${PROJECT_SOURCE_DIR}/tools/dictbuild/speak.sh ${notes_bin}/sentences.txt ${notes_bin}/speech
      DEPENDS ${notes_bin}/sentences.stamp ${PROJECT_SOURCE_DIR}/tools/dictbuild/speak.sh
      COMMENT "Word notes: recording the everyday phrases"
      VERBATIM)
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/Phrases.oda
      COMMAND ${notes_env} $<TARGET_FILE:lumora_notebuild> phrases --source ${phrases_src} --lessons ${lessons_src}
              --speech ${notes_bin}/speech --table ${notes_bin}/Phrases.odf --archive ${LUMORA_STARTUP_DIR}/Phrases.oda
      DEPENDS lumora_notebuild ${phrases_src} ${lessons_src} ${notes_bin}/speech/ipa.txt
      COMMENT "Word notes: Phrases.oda"
      VERBATIM)
    list(APPEND notes_outputs ${LUMORA_STARTUP_DIR}/Phrases.oda)
  else()
    message(WARNING "espeak-ng or lame is missing (scripts/setup.sh installs them): no Phrases.oda")
  endif()
  if(TARGET lumora_dictsources)
    file(GLOB notes_ev_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev/*.txt)
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/CommWords.oda
      COMMAND ${notes_env} $<TARGET_FILE:lumora_notebuild> commwords --ev ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev
              --table ${notes_bin}/CommWords.odf --archive ${LUMORA_STARTUP_DIR}/CommWords.oda
      DEPENDS lumora_notebuild ${notes_ev_sources}
      COMMENT "Word notes: CommWords.oda"
      VERBATIM)
    list(APPEND notes_outputs ${LUMORA_STARTUP_DIR}/CommWords.oda)
  endif()
  add_custom_target(lumora_word_notes DEPENDS ${notes_outputs})
  add_dependencies(program_data lumora_word_notes)
endif()
