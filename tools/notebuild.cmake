# The word-note builder: the thesaurus (from WordNet), the usage notes and the prefix and
# suffix tables, with the table engine's and the document model's own writers
# (content/word_notes.cmake runs it).
if(TARGET lumora_editor_model AND TARGET lumora_database)
  add_library(lumora_notesources STATIC ${CMAKE_CURRENT_LIST_DIR}/notebuild/note_sources.cpp)
  target_include_directories(lumora_notesources PUBLIC ${CMAKE_CURRENT_LIST_DIR}/notebuild)
  target_link_libraries(lumora_notesources PUBLIC lumora_editor_model Qt6::Core)
  add_executable(lumora_notebuild ${CMAKE_CURRENT_LIST_DIR}/notebuild/main.cpp)
  target_link_libraries(lumora_notebuild PRIVATE lumora_notesources lumora_database lumora_base)
endif()
# The common-words table reads the English-Vietnamese sources through the dictionary builder's reader.
if(TARGET lumora_notebuild AND TARGET lumora_dictsources)
  target_link_libraries(lumora_notebuild PRIVATE lumora_dictsources)
  target_compile_definitions(lumora_notebuild PRIVATE LUMORA_NOTES_WITH_EV)
endif()
# The builder's tests live in test_tools (tests/tools) beside the dictionary builder's.
if(TARGET test_tools AND TARGET lumora_notesources)
  target_link_libraries(test_tools PRIVATE lumora_notesources)
endif()
