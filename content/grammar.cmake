# The grammar course's tables in StartUp, from the sources in content/grammar:
#   Grammars.oda  the units (formats.txt, units/*.txt)
#   GramSeek.oda  the article index (index.txt)
#   GramMenu.oda  the contents menu (menu.txt)
#   GramExer.oda  the units' exercises (exercises/NNNx.txt, made into records by the exercise
#                 builder first; the folder of records is made afresh so a removed source
#                 leaves no record behind)
if(TARGET lumora_grammarbuild AND TARGET lumora_exercisebuild)
  set(lumora_grammar_dir ${CMAKE_CURRENT_LIST_DIR}/grammar)
  set(lumora_grammar_bin ${CMAKE_CURRENT_BINARY_DIR}/grammar)
  file(GLOB lumora_grammar_sources CONFIGURE_DEPENDS ${lumora_grammar_dir}/*.txt ${lumora_grammar_dir}/units/*.txt)
  file(GLOB lumora_grammar_exercises CONFIGURE_DEPENDS ${lumora_grammar_dir}/exercises/*.txt)
  set(lumora_grammar_out ${LUMORA_STARTUP_DIR}/Grammars.oda ${LUMORA_STARTUP_DIR}/GramSeek.oda
      ${LUMORA_STARTUP_DIR}/GramMenu.oda ${LUMORA_STARTUP_DIR}/GramExer.oda)
  add_custom_command(OUTPUT ${lumora_grammar_out}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${lumora_grammar_bin}/exercises
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_exercisebuild> --out ${lumora_grammar_bin}/exercises ${lumora_grammar_exercises}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_grammarbuild> --source ${lumora_grammar_dir}
            --work ${lumora_grammar_bin} --out ${LUMORA_STARTUP_DIR} --exercises ${lumora_grammar_bin}/exercises
    DEPENDS lumora_grammarbuild lumora_exercisebuild ${lumora_grammar_sources} ${lumora_grammar_exercises}
    COMMENT "Program data: Grammars.oda, GramSeek.oda, GramMenu.oda and GramExer.oda"
    VERBATIM)
  add_custom_target(lumora_grammar DEPENDS ${lumora_grammar_out})
  add_dependencies(program_data lumora_grammar)
endif()
