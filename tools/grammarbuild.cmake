# The grammar course builder: the unit table, the article index, the contents menu and the
# exercise table from readable sources, with the document model's, the tracker's and the table
# engine's own writers (content/grammar.cmake runs it).
if(TARGET lumora_exercises AND TARGET lumora_editor_model AND TARGET lumora_database)
  add_executable(lumora_grammarbuild ${CMAKE_CURRENT_LIST_DIR}/grammarbuild/main.cpp)
  target_link_libraries(lumora_grammarbuild PRIVATE lumora_exercises lumora_editor_model lumora_database lumora_base Qt6::Gui)
endif()
