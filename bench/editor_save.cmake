# The editing control's save: the 20,000-paragraph document as its compressed block (what a
# memo stores) and as a document file, beside QTextDocumentWriter writing ODF of the same
# document.
if(TARGET lumora_editor)
  lumora_bench(bench_editor_save
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_save_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_editor Qt6::Gui)
endif()
