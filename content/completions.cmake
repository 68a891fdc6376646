# The advanced conversations' dialogue completion exercises StartUp/CNSComs.oda, ten a chapter
# (records 1-10 chapter 1, 11-20 chapter 2 ...), from content/conversations/completions.txt.
if(TARGET lumora_completionbuild)
  set(lumora_completions_src ${CMAKE_CURRENT_LIST_DIR}/conversations/completions.txt)
  set(lumora_completions_out ${LUMORA_STARTUP_DIR}/CNSComs.oda)
  add_custom_command(OUTPUT ${lumora_completions_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/conversations
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_completionbuild> --source ${lumora_completions_src}
            --table ${CMAKE_CURRENT_BINARY_DIR}/conversations/CNSComs.odf --archive ${lumora_completions_out}
    DEPENDS lumora_completionbuild ${lumora_completions_src}
    COMMENT "Program data: CNSComs.oda"
    VERBATIM)
  add_custom_target(lumora_completions DEPENDS ${lumora_completions_out})
  add_dependencies(program_data lumora_completions)
endif()
