# Content tables: each CSV in content/tables becomes a table built in the build tree and its
# read-only archive in StartUp/Tables, ordered by the key field given here.
if(TARGET lumora_tablebuild)
  set(LUMORA_TABLE_DIR ${LUMORA_STARTUP_DIR}/Tables)
  file(MAKE_DIRECTORY ${LUMORA_TABLE_DIR})
  set(lumora_content_tables)
  foreach(entry "irregular_verbs|BASE")
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 key)
    set(src ${CMAKE_CURRENT_LIST_DIR}/tables/${name}.csv)
    set(table ${CMAKE_CURRENT_BINARY_DIR}/tables/${name}.odf)
    set(archive ${LUMORA_TABLE_DIR}/${name}.oda)
    add_custom_command(OUTPUT ${archive}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/tables
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_tablebuild> --csv ${src} --table ${table} --index ${key} --archive ${archive}
      DEPENDS lumora_tablebuild ${src}
      COMMENT "Content table: ${name}"
      VERBATIM)
    list(APPEND lumora_content_tables ${archive})
  endforeach()
  add_custom_target(lumora_tables DEPENDS ${lumora_content_tables})
  add_dependencies(program_data lumora_tables)
endif()
