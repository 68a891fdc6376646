# The lexicon builder: the vocabulary module's thematic lexicon from content/lexicon and
# WordNet, with the table engine's own writers (content/lexicon.cmake runs it).
if(TARGET lumora_database)
  add_executable(lumora_lexbuild ${CMAKE_CURRENT_LIST_DIR}/lexbuild/main.cpp)
  target_link_libraries(lumora_lexbuild PRIVATE lumora_database Qt6::Core)
endif()
# The Vietnamese meanings come from the English-Vietnamese sources, through the dictionary
# builder's reader.
if(TARGET lumora_lexbuild AND TARGET lumora_dictsources)
  target_link_libraries(lumora_lexbuild PRIVATE lumora_dictsources)
  target_compile_definitions(lumora_lexbuild PRIVATE LUMORA_LEXICON_WITH_EV)
endif()
