# The instructions table StartUp/Instructions.oda: one document memo "Content" a record, from
# the sources in content/instructions: record 1 how to use the vocabulary module, 2 its ten
# tips, 4 how to use the basic conversations, 5 the rules for speaking fluency; record 3 stays
# empty.
if(TARGET lumora_docbuild)
  set(lumora_instructions_dir ${CMAKE_CURRENT_LIST_DIR}/instructions)
  set(lumora_instructions_records
      1=${lumora_instructions_dir}/vocabulary_instructions.txt
      2=${lumora_instructions_dir}/vocabulary_tips.txt
      4=${lumora_instructions_dir}/speaking_instructions.txt
      5=${lumora_instructions_dir}/speaking_rules.txt)
  set(lumora_instructions_args)
  set(lumora_instructions_sources)
  foreach(record ${lumora_instructions_records})
    list(APPEND lumora_instructions_args --record ${record})
    string(REGEX REPLACE "^[0-9]+=" "" source ${record})
    list(APPEND lumora_instructions_sources ${source})
  endforeach()
  set(lumora_instructions_out ${LUMORA_STARTUP_DIR}/Instructions.oda)
  add_custom_command(OUTPUT ${lumora_instructions_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/instructions
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_docbuild> --table ${CMAKE_CURRENT_BINARY_DIR}/instructions/Instructions.odf
            --archive ${lumora_instructions_out} ${lumora_instructions_args}
    DEPENDS lumora_docbuild ${lumora_instructions_sources}
    COMMENT "Program data: Instructions.oda"
    VERBATIM)
  add_custom_target(lumora_instructions DEPENDS ${lumora_instructions_out})
  add_dependencies(program_data lumora_instructions)
endif()
