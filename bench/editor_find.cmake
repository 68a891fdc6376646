# The editing control's find and replace-all on the shared 20,000-paragraph document, beside
# QTextDocument::find (and a QTextCursor replacing each hit) on the same text in the same run.
if(TARGET lumora_editor)
  lumora_bench(bench_editor_find
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_find_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_editor Qt6::Gui)
endif()
