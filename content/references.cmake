# Reference tables of the references frames, from content/references/:
#   StartUp/IrrVerbs.oda  the irregular English verbs (fields Word, Past, PP) from irr_verbs.csv.
#                         A "*" after a form marks a verb that also takes the regular -ed form
#                         (learnt / learned); "(...)" holds a second form.
#   StartUp/Tables.oda    record 1 the chemical elements (elements.txt), records 2.. the
#                         measurement tables (measures/*.txt) drawn as pictures with one tracker
#                         item per cell.
set(lumora_reference_outs)
if(TARGET lumora_tablebuild)
  set(lumora_irrverbs_src ${CMAKE_CURRENT_LIST_DIR}/references/irr_verbs.csv)
  set(lumora_irrverbs_out ${LUMORA_STARTUP_DIR}/IrrVerbs.oda)
  add_custom_command(OUTPUT ${lumora_irrverbs_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/references
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_tablebuild> --csv ${lumora_irrverbs_src}
            --table ${CMAKE_CURRENT_BINARY_DIR}/references/IrrVerbs.odf --archive ${lumora_irrverbs_out}
    DEPENDS lumora_tablebuild ${lumora_irrverbs_src}
    COMMENT "Program data: IrrVerbs.oda"
    VERBATIM)
  list(APPEND lumora_reference_outs ${lumora_irrverbs_out})
endif()
if(TARGET lumora_refbuild)
  set(lumora_elements_src ${CMAKE_CURRENT_LIST_DIR}/references/elements.txt)
  file(GLOB lumora_measure_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/references/measures/*.txt)
  list(SORT lumora_measure_srcs)
  set(lumora_tables_out ${LUMORA_STARTUP_DIR}/Tables.oda)
  add_custom_command(OUTPUT ${lumora_tables_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/references
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_refbuild> --elements ${lumora_elements_src}
            --table ${CMAKE_CURRENT_BINARY_DIR}/references/Tables.odf --archive ${lumora_tables_out}
            --pictures ${CMAKE_CURRENT_BINARY_DIR}/references/measures ${lumora_measure_srcs}
    DEPENDS lumora_refbuild ${lumora_elements_src} ${lumora_measure_srcs}
    COMMENT "Program data: Tables.oda"
    VERBATIM)
  list(APPEND lumora_reference_outs ${lumora_tables_out})
endif()
if(lumora_reference_outs)
  add_custom_target(lumora_reference_tables DEPENDS ${lumora_reference_outs})
  add_dependencies(program_data lumora_reference_tables)
endif()
