# The scenes of the program data, from content/scenes: one folder a scene (scene.txt and its
# PNG or SVG pictures, content/scenes/README.md), written by lumora_scenebuild as
# StartUp/<folder>.gmf, its character files beside it and its sounds spoken by espeak-ng
# (lumora_build_scene, tools/scenebuild.cmake).
if(TARGET lumora_scenebuild)
  file(GLOB scene_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scenes/*)
  list(SORT scene_dirs)
  set(scene_outputs)
  foreach(dir ${scene_dirs})
    if(EXISTS ${dir}/scene.txt)
      lumora_build_scene(${dir} ${LUMORA_STARTUP_DIR} scene_outputs)
    endif()
  endforeach()
  add_custom_target(lumora_scenes DEPENDS ${scene_outputs})
  add_dependencies(program_data lumora_scenes)
endif()
