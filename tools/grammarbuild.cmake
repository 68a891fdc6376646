# The grammar course builder: the unit table and the article index from readable sources, with
# the document model's and the table engine's own writers (content/grammar.cmake runs it).
if(TARGET lumora_editor_model AND TARGET lumora_database)
  add_executable(lumora_grammarbuild ${CMAKE_CURRENT_LIST_DIR}/grammarbuild/main.cpp)
  target_link_libraries(lumora_grammarbuild PRIVATE lumora_editor_model lumora_database lumora_base Qt6::Core)
endif()
