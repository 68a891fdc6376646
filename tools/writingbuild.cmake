# The writing assistant's table builder: the lessons, the common errors and the sample essays
# from their readable sources, with the document model's and the table engine's own writers
# (content/writing.cmake runs it).
if(TARGET lumora_editor_model AND TARGET lumora_database)
  add_executable(lumora_writingbuild ${CMAKE_CURRENT_LIST_DIR}/writingbuild/main.cpp)
  target_link_libraries(lumora_writingbuild PRIVATE lumora_editor_model lumora_database lumora_base Qt6::Gui)
endif()
