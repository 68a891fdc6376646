# Reference tables of the references frames: StartUp/IrrVerbs.oda, the irregular English verbs
# (fields Word, Past, PP), from content/references/irr_verbs.csv. A "*" after a form marks a
# verb that also takes the regular -ed form (learnt / learned); "(...)" holds a second form.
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
  add_custom_target(lumora_reference_tables DEPENDS ${lumora_irrverbs_out})
  add_dependencies(program_data lumora_reference_tables)
endif()
