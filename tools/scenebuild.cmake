# The scene builder: scene files from the readable sources of content/scenes, written with the
# scene's own writers, their sounds spoken by espeak-ng (content/scenes.cmake runs it). SVG
# pictures need the Qt SVG module.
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
# The tool's test lives in test_scene_core (tests/scene/core), which makes its scenes with it.
if(TARGET test_scene_core AND TARGET lumora_scenesources)
  target_link_libraries(test_scene_core PRIVATE lumora_scenesources)
  target_compile_definitions(test_scene_core PRIVATE LUMORA_SCENE_SOURCES="${PROJECT_SOURCE_DIR}/content/scenes")
endif()
# The beginner lesson's games are hosted in tests over small scenes made with the tool.
if(TARGET test_lessons_vocabulary AND TARGET lumora_scenesources)
  target_link_libraries(test_lessons_vocabulary PRIVATE lumora_scenesources)
endif()
if(TARGET test_shell_main AND TARGET lumora_scenesources)
  target_link_libraries(test_shell_main PRIVATE lumora_scenesources)
endif()
