# The document builder: turns a readable tagged-text source into a document data block with
# the document model's own writer (content/documents.cmake runs it).
if(TARGET lumora_editor_model)
  add_executable(lumora_docbuild ${CMAKE_CURRENT_LIST_DIR}/docbuild/main.cpp)
  target_link_libraries(lumora_docbuild PRIVATE lumora_editor_model Qt6::Core)
endif()
