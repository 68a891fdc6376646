# Documents: each source in content/documents becomes a document data block in
# StartUp/Documents (the start screen's guide and the other documents the program shows).
if(TARGET lumora_docbuild)
  set(LUMORA_DOCUMENT_DIR ${LUMORA_STARTUP_DIR}/Documents)
  file(MAKE_DIRECTORY ${LUMORA_DOCUMENT_DIR})
  file(GLOB lumora_document_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/documents/*.txt)
  set(lumora_documents)
  foreach(src ${lumora_document_sources})
    get_filename_component(name ${src} NAME_WE)
    set(doc ${LUMORA_DOCUMENT_DIR}/${name}.etf)
    add_custom_command(OUTPUT ${doc}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_docbuild> --source ${src} --out ${doc}
      DEPENDS lumora_docbuild ${src}
      COMMENT "Document: ${name}"
      VERBATIM)
    list(APPEND lumora_documents ${doc})
  endforeach()
  add_custom_target(lumora_documents DEPENDS ${lumora_documents})
  add_dependencies(program_data lumora_documents)
endif()
