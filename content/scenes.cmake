# The scenes of the program data, from content/scenes: one folder a scene (scene.txt and its
# PNG or SVG pictures, content/scenes/README.md), written by lumora_scenebuild as
# StartUp/<folder>.gmf, its character files beside it and its sounds spoken by espeak-ng. Each
# scene is rebuilt only when its folder (or the builder) changed.
if(TARGET lumora_scenebuild)
  file(GLOB scene_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scenes/*)
  list(SORT scene_dirs)
  set(scene_outputs)
  foreach(dir ${scene_dirs})
    if(NOT EXISTS ${dir}/scene.txt)
      continue()
    endif()
    get_filename_component(name ${dir} NAME)
    file(GLOB scene_files CONFIGURE_DEPENDS ${dir}/*)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/scene.txt)
    # The character files and tables of documents the builder writes beside the scene file.
    file(STRINGS ${dir}/scene.txt extra_blocks REGEX "^\\[(character|documents) [A-Za-z0-9_.-]+\\]")
    set(scene_byproducts)
    foreach(block ${extra_blocks})
      string(REGEX REPLACE "^\\[(character|documents) ([A-Za-z0-9_.-]+)\\].*$" "\\2" extra "${block}")
      list(APPEND scene_byproducts ${LUMORA_STARTUP_DIR}/${extra})
      if(extra MATCHES "\\.odf$")
        string(REGEX REPLACE "\\.odf$" ".odm" memo "${extra}")
        list(APPEND scene_byproducts ${LUMORA_STARTUP_DIR}/${memo})
      endif()
    endforeach()
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/${name}.gmf
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
              $<TARGET_FILE:lumora_scenebuild> --source ${dir} --out ${LUMORA_STARTUP_DIR}/${name}.gmf
              --cache ${CMAKE_CURRENT_BINARY_DIR}/scene-speech
      BYPRODUCTS ${scene_byproducts}
      DEPENDS lumora_scenebuild ${scene_files}
      COMMENT "Scenes: ${name}.gmf"
      VERBATIM)
    list(APPEND scene_outputs ${LUMORA_STARTUP_DIR}/${name}.gmf)
  endforeach()
  add_custom_target(lumora_scenes DEPENDS ${scene_outputs})
  add_dependencies(program_data lumora_scenes)
endif()
