# Tables the shell opens straight from the program data folder: StartUp/Tips.oda, the quick
# tips of the start screen (memo field "Content"), from content/startup/tips.csv.
if(TARGET lumora_tablebuild)
  set(lumora_tips_src ${CMAKE_CURRENT_LIST_DIR}/startup/tips.csv)
  set(lumora_tips_out ${LUMORA_STARTUP_DIR}/Tips.oda)
  add_custom_command(OUTPUT ${lumora_tips_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/startup
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_tablebuild> --csv ${lumora_tips_src}
            --table ${CMAKE_CURRENT_BINARY_DIR}/startup/Tips.odf --archive ${lumora_tips_out}
    DEPENDS lumora_tablebuild ${lumora_tips_src}
    COMMENT "Program data: Tips.oda"
    VERBATIM)
  add_custom_target(lumora_startup_tables DEPENDS ${lumora_tips_out})
  add_dependencies(program_data lumora_startup_tables)
endif()
