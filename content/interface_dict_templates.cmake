# The document templates of the dictionary pages, made by the document tool from
# content/dictionary_templates into the interface folder, where the interface pack takes them
# as its entries 320, 322 and 335 (content/interface_pack.txt). Included after interface.cmake
# (which starts the list of what the pack is made from) and before interface_pack.cmake.
if(TARGET lumora_docbuild AND DEFINED LUMORA_INTERFACE_DIR)
  foreach(name notes thesaurus grammar)
    set(src ${CMAKE_CURRENT_LIST_DIR}/dictionary_templates/${name}_template.txt)
    set(out ${LUMORA_INTERFACE_DIR}/${name}.itf)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_docbuild> --source ${src} --out ${out}
      DEPENDS lumora_docbuild ${src}
      COMMENT "Interface template: ${name}.itf"
      VERBATIM)
    list(APPEND lumora_interface_pictures ${out})
  endforeach()
endif()
