# The document model: loading and laying out a generated 20,000-paragraph document beside
# QTextDocument with the same formats at the same width, and hit testing near its end.
if(TARGET lumora_editor_model)
  lumora_bench(bench_document_layout
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_layout_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_editor_model Qt6::Gui)
endif()
