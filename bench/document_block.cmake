# The document data block: writing and reading back a 20,000-paragraph document with zlib
# (as a memo stores it) beside QTextDocument's own HTML save and load of the same content.
if(TARGET lumora_editor_model)
  lumora_bench(bench_document_block
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_block_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_editor_model Qt6::Gui)
endif()
