# The pronunciation units' builder: the unit files "PronNNN.oda" and the list "Pronuncs.oda"
# from readable sources, the words and sentences spoken by espeak-ng
# (content/pronunciation.cmake runs it).
if(TARGET lumora_exercises AND TARGET lumora_database)
  add_executable(lumora_pronbuild ${CMAKE_CURRENT_LIST_DIR}/pronbuild/main.cpp)
  target_link_libraries(lumora_pronbuild PRIVATE lumora_exercises lumora_database lumora_base Qt6::Gui)
endif()
