# The scene builder: scene files from the readable sources of content/scenes (the program
# data, content/scenes.cmake) and tests/scene/scenes (the scene tests' fixtures), written with
# the scene's own writers, their sounds spoken by espeak-ng. SVG pictures need the Qt SVG
# module.
find_package(Qt6 QUIET COMPONENTS Svg)
if(TARGET lumora_scene_core AND TARGET Qt6::Svg)
  add_library(lumora_scenesources STATIC ${CMAKE_CURRENT_LIST_DIR}/scenebuild/scene_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenebuild/scene_build.cpp)
  target_include_directories(lumora_scenesources PUBLIC ${CMAKE_CURRENT_LIST_DIR}/scenebuild)
  target_link_libraries(lumora_scenesources PUBLIC lumora_scene_core Qt6::Gui PRIVATE Qt6::Svg)
  # Sounds are spoken by espeak-ng through the listening course's speaker; characters are
  # written with the character file's writers, tables of documents with the document model's
  # and the table engine's.
  add_executable(lumora_scenebuild ${CMAKE_CURRENT_LIST_DIR}/scenebuild/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenebuild/scene_prepare.cpp ${CMAKE_CURRENT_LIST_DIR}/listenbuild/speech.cpp)
  # The builder reads each object by its own kind, so a kind's keys are checked as the program
  # will read them.
  target_link_libraries(lumora_scenebuild PRIVATE lumora_scenesources lumora_scene_objects
    lumora_scene_effects lumora_scene_interactive lumora_editor_model lumora_database)
endif()

# lumora_build_scene(<source folder> <output folder> <list>): builds the scene folder (scene.txt
# and its pictures, content/scenes/README.md) into <output folder>/<folder name>.gmf, with the
# character files and tables of documents the builder writes beside it, and appends the scene
# file to <list>. Its sounds are spoken into the calling directory's speech cache. The scene is
# rebuilt only when its folder (or the builder) changed.
function(lumora_build_scene dir out_dir outputs)
  get_filename_component(name ${dir} NAME)
  file(MAKE_DIRECTORY ${out_dir})
  file(GLOB scene_files CONFIGURE_DEPENDS ${dir}/*)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/scene.txt)
  # The character files and tables of documents the builder writes beside the scene file.
  file(STRINGS ${dir}/scene.txt extra_blocks REGEX "^\\[(character|documents) [A-Za-z0-9_.-]+\\]")
  set(scene_byproducts)
  foreach(block ${extra_blocks})
    string(REGEX REPLACE "^\\[(character|documents) ([A-Za-z0-9_.-]+)\\].*$" "\\2" extra "${block}")
    list(APPEND scene_byproducts ${out_dir}/${extra})
    if(extra MATCHES "\\.odf$")
      string(REGEX REPLACE "\\.odf$" ".odm" memo "${extra}")
      list(APPEND scene_byproducts ${out_dir}/${memo})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${out_dir}/${name}.gmf
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_scenebuild> --source ${dir} --out ${out_dir}/${name}.gmf
            --cache ${CMAKE_CURRENT_BINARY_DIR}/scene-speech
    BYPRODUCTS ${scene_byproducts}
    DEPENDS lumora_scenebuild ${scene_files}
    COMMENT "Scenes: ${name}.gmf"
    VERBATIM)
  set(${outputs} ${${outputs}} ${out_dir}/${name}.gmf PARENT_SCOPE)
endfunction()

# The scene tests' own scenes (tests/scene/scenes), built into test-scenes/ of the build tree
# and found there through LUMORA_TEST_SCENES; the program data ships only the scenes its
# screens play.
if(TARGET lumora_scenebuild)
  file(GLOB test_scene_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/scene/scenes/*)
  list(SORT test_scene_dirs)
  set(test_scene_outputs)
  foreach(dir ${test_scene_dirs})
    if(EXISTS ${dir}/scene.txt)
      lumora_build_scene(${dir} ${PROJECT_BINARY_DIR}/test-scenes test_scene_outputs)
    endif()
  endforeach()
  add_custom_target(lumora_test_scenes DEPENDS ${test_scene_outputs})
  foreach(test_target test_scene_objects test_scene_viewer)
    if(TARGET ${test_target})
      add_dependencies(${test_target} lumora_test_scenes)
      target_compile_definitions(${test_target} PRIVATE LUMORA_TEST_SCENES="${PROJECT_BINARY_DIR}/test-scenes")
    endif()
  endforeach()
endif()
# The tool's test lives in test_scene_core (tests/scene/core), which makes its scenes with it.
if(TARGET test_scene_core AND TARGET lumora_scenesources)
  target_link_libraries(test_scene_core PRIVATE lumora_scenesources)
  target_compile_definitions(test_scene_core PRIVATE LUMORA_SCENE_SOURCES="${PROJECT_SOURCE_DIR}/tests/scene/scenes")
endif()
# The beginner lesson's games are hosted in tests over small scenes made with the tool.
if(TARGET test_lessons_vocabulary AND TARGET lumora_scenesources)
  target_link_libraries(test_lessons_vocabulary PRIVATE lumora_scenesources)
endif()
if(TARGET test_shell_main AND TARGET lumora_scenesources)
  target_link_libraries(test_shell_main PRIVATE lumora_scenesources)
endif()
