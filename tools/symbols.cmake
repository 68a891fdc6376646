# The glyph table builder: outlines of a mathematical font and drawn marks from a readable
# source, written with the table engine's own writers (content/symbols.cmake runs it).
if(TARGET lumora_database)
  add_executable(lumora_symbolbuild ${CMAKE_CURRENT_LIST_DIR}/symbolbuild/main.cpp)
  target_link_libraries(lumora_symbolbuild PRIVATE lumora_database lumora_base_path Qt6::Gui)
endif()
