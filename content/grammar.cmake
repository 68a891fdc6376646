# The grammar course's unit table StartUp/Grammars.oda and its article index
# StartUp/GramSeek.oda, from the sources in content/grammar (formats.txt, units/*.txt,
# index.txt).
if(TARGET lumora_grammarbuild)
  set(lumora_grammar_dir ${CMAKE_CURRENT_LIST_DIR}/grammar)
  file(GLOB lumora_grammar_sources CONFIGURE_DEPENDS ${lumora_grammar_dir}/*.txt ${lumora_grammar_dir}/units/*.txt)
  set(lumora_grammar_out ${LUMORA_STARTUP_DIR}/Grammars.oda ${LUMORA_STARTUP_DIR}/GramSeek.oda)
  add_custom_command(OUTPUT ${lumora_grammar_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_grammarbuild> --source ${lumora_grammar_dir}
            --work ${CMAKE_CURRENT_BINARY_DIR}/grammar --out ${LUMORA_STARTUP_DIR}
    DEPENDS lumora_grammarbuild ${lumora_grammar_sources}
    COMMENT "Program data: Grammars.oda and GramSeek.oda"
    VERBATIM)
  add_custom_target(lumora_grammar DEPENDS ${lumora_grammar_out})
  add_dependencies(program_data lumora_grammar)
endif()
