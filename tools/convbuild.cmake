# The advanced conversations' builder: the chapter table, the key-sentence items, the sentence
# sound pack and the chapter menu from readable sources, with the document model's, the
# tracker's and the table engine's own writers; the sentences spoken by espeak-ng and encoded
# by lame through the listening course's speaker (content/conversations.cmake runs it).
if(TARGET lumora_exercises AND TARGET lumora_editor_model AND TARGET lumora_database)
  add_executable(lumora_convbuild ${CMAKE_CURRENT_LIST_DIR}/convbuild/main.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/listenbuild/speech.cpp)
  target_link_libraries(lumora_convbuild PRIVATE lumora_exercises lumora_editor_model lumora_database lumora_base Qt6::Gui)
endif()
