# The dictionary builder: the English-Vietnamese and English-English tables, the first sound
# pack and the picture pack, with the table engine's own writers (content/dictionaries.cmake
# runs it). The picture step draws SVG sources, which needs the Qt SVG module, and writes the
# pictures' meanings as documents, which needs the document model.
find_package(Qt6 QUIET COMPONENTS Svg)
if(TARGET lumora_database AND TARGET lumora_base AND TARGET lumora_dictionaries_core AND TARGET lumora_editor_model AND TARGET Qt6::Svg)
  add_library(lumora_dictsources STATIC ${CMAKE_CURRENT_LIST_DIR}/dictbuild/dict_sources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dictbuild/ve_sources.cpp)
  target_include_directories(lumora_dictsources PUBLIC ${CMAKE_CURRENT_LIST_DIR}/dictbuild)
  target_link_libraries(lumora_dictsources PUBLIC Qt6::Core lumora_dictionaries_core)
  add_executable(lumora_dictbuild ${CMAKE_CURRENT_LIST_DIR}/dictbuild/main.cpp)
  target_link_libraries(lumora_dictbuild PRIVATE lumora_dictsources lumora_editor_model lumora_database lumora_base Qt6::Gui Qt6::Svg)
endif()
if(LUMORA_TESTS AND TARGET lumora_dictsources)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/tools ${PROJECT_BINARY_DIR}/tests/tools)
endif()
