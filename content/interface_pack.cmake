# The interface pack: the pictures drawn from content/interface (content/interface.cmake) are
# packed at the entry numbers of content/interface_pack.txt into StartUp/LMGUI.rsf.
if(TARGET lumora_guipack AND TARGET lumora_interface)
  set(lumora_pack_manifest ${CMAKE_CURRENT_LIST_DIR}/interface_pack.txt)
  set(lumora_pack_out ${LUMORA_STARTUP_DIR}/LMGUI.rsf)
  add_custom_command(OUTPUT ${lumora_pack_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_guipack> ${lumora_pack_manifest} ${LUMORA_INTERFACE_DIR} ${lumora_pack_out}
    DEPENDS lumora_guipack ${lumora_pack_manifest} ${lumora_interface_pictures}
    COMMENT "Interface pack: LMGUI.rsf"
    VERBATIM)
  add_custom_target(lumora_interface_pack DEPENDS ${lumora_pack_out})
  add_dependencies(program_data lumora_interface_pack)
endif()
