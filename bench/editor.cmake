# The editing control: a keystroke, a Backspace and an Enter in the middle of a
# 20,000-paragraph document with the redraw of the visible area, beside QTextCursor doing the
# same edits on a QTextDocument with its layout update and a paint of the same area.
if(TARGET lumora_editor)
  lumora_bench(bench_editor
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_editor Qt6::Gui)
endif()
