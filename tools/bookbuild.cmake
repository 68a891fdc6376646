# The book builder: the reading module's built-in books (the book tables, their covers drawn as
# JPEG, their introductions and the server's book list) from readable sources, with the
# document model's and the table engine's own writers; audio books spoken by espeak-ng and
# encoded by lame through the listening course's speaker (content/books.cmake runs it).
if(TARGET lumora_editor_model AND TARGET lumora_database AND TARGET lumora_exercises)
  add_executable(lumora_bookbuild ${CMAKE_CURRENT_LIST_DIR}/bookbuild/main.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/bookbuild/cover.cpp ${CMAKE_CURRENT_LIST_DIR}/listenbuild/speech.cpp)
  target_link_libraries(lumora_bookbuild PRIVATE lumora_exercises lumora_editor_model lumora_database lumora_base Qt6::Gui)
endif()
