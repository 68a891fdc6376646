# The document templates of the dictionary pages, the grammar course and the dialogue scripts,
# made by the document tool into the interface folder, where the interface pack takes them as
# its entries 320, 322, 335 (content/dictionary_templates), 321, 324 (content/grammar_templates)
# 325 (content/speaking_templates) and 326 (content/writing_templates; content/interface_pack.txt). Included after interface.cmake (which starts the list of what the
# pack is made from) and before interface_pack.cmake.
if(TARGET lumora_docbuild AND DEFINED LUMORA_INTERFACE_DIR)
  # name, source
  set(lumora_interface_templates
      notes ${CMAKE_CURRENT_LIST_DIR}/dictionary_templates/notes_template.txt
      thesaurus ${CMAKE_CURRENT_LIST_DIR}/dictionary_templates/thesaurus_template.txt
      grammar ${CMAKE_CURRENT_LIST_DIR}/dictionary_templates/grammar_template.txt
      gramrequest ${CMAKE_CURRENT_LIST_DIR}/grammar_templates/gramrequest_template.txt
      speakscript ${CMAKE_CURRENT_LIST_DIR}/speaking_templates/speakscript_template.txt
      commonerrors ${CMAKE_CURRENT_LIST_DIR}/writing_templates/commonerrors_template.txt)
  # The units' template takes the formats the unit documents share, then its own text; the
  # source is put together when the build is configured, and again when either part changes.
  set(gramunit_parts ${CMAKE_CURRENT_LIST_DIR}/grammar/formats.txt
      ${CMAKE_CURRENT_LIST_DIR}/grammar_templates/gramunit_template.txt)
  set(gramunit_text)
  foreach(part ${gramunit_parts})
    file(READ ${part} text)
    string(APPEND gramunit_text "${text}")
  endforeach()
  set(gramunit_source ${CMAKE_CURRENT_BINARY_DIR}/grammar_templates/gramunit_template.txt)
  file(CONFIGURE OUTPUT ${gramunit_source} CONTENT "${gramunit_text}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gramunit_parts})
  list(APPEND lumora_interface_templates gramunit ${gramunit_source})
  while(lumora_interface_templates)
    list(POP_FRONT lumora_interface_templates name src)
    set(out ${LUMORA_INTERFACE_DIR}/${name}.itf)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_docbuild> --source ${src} --out ${out}
      DEPENDS lumora_docbuild ${src}
      COMMENT "Interface template: ${name}.itf"
      VERBATIM)
    list(APPEND lumora_interface_pictures ${out})
  endwhile()
endif()
