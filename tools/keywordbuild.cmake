# The keyword builder: the keyword table of the vocabulary module from the English-Vietnamese
# sources and WordNet (content/keywords.cmake runs it).
if(TARGET lumora_dictsources AND TARGET lumora_editor_model AND TARGET lumora_database)
  add_executable(lumora_keywordbuild ${CMAKE_CURRENT_LIST_DIR}/keywordbuild/main.cpp)
  target_link_libraries(lumora_keywordbuild PRIVATE lumora_dictsources lumora_editor_model lumora_database lumora_base)
endif()
