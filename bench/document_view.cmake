# The document view: a dictionary entry loaded from its compressed memo up to the first painted
# strip, and a scroll frame of a 20,000-paragraph document from the caches, each beside
# QTextDocument doing the same work in the same run.
if(TARGET lumora_editor)
  lumora_bench(bench_document_view
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_view_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_editor Qt6::Gui Qt6::Widgets)
  target_compile_definitions(bench_document_view PRIVATE LUMORA_BENCH_WIDGETS)
endif()
