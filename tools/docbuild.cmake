# The document builder: turns readable tagged-text sources into a document data block, or into
# the document memos of a table of documents, with the document model's and the table engine's
# own writers (content/documents.cmake and content/instructions.cmake run it).
if(TARGET lumora_editor_model AND TARGET lumora_database)
  add_executable(lumora_docbuild ${CMAKE_CURRENT_LIST_DIR}/docbuild/main.cpp)
  target_link_libraries(lumora_docbuild PRIVATE lumora_editor_model lumora_database Qt6::Core)
endif()
