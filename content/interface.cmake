# Interface pictures: each content/interface/<name>.pic (and <name>.svg, when the painter reads
# SVG) is drawn by lumora_picdraw into StartUp/Interface/<name>.dex, where the shared image
# lists and the buttons load them.
if(TARGET lumora_picdraw)
  set(LUMORA_INTERFACE_DIR ${LUMORA_STARTUP_DIR}/Interface)
  file(MAKE_DIRECTORY ${LUMORA_INTERFACE_DIR})
  file(GLOB lumora_pic_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/interface/*.pic)
  get_target_property(lumora_picdraw_svg lumora_picdraw LUMORA_READS_SVG)
  if(lumora_picdraw_svg)
    file(GLOB lumora_svg_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/interface/*.svg)
    list(APPEND lumora_pic_sources ${lumora_svg_sources})
  endif()
  set(lumora_interface_pictures)
  foreach(src ${lumora_pic_sources})
    get_filename_component(name ${src} NAME_WE)
    set(out ${LUMORA_INTERFACE_DIR}/${name}.dex)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_picdraw> ${src} ${out}
      DEPENDS lumora_picdraw ${src}
      COMMENT "Interface picture: ${name}"
      VERBATIM)
    list(APPEND lumora_interface_pictures ${out})
  endforeach()
  add_custom_target(lumora_interface DEPENDS ${lumora_interface_pictures})
  add_dependencies(program_data lumora_interface)
endif()
