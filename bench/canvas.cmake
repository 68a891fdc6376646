# Laying out and drawing a 2,000-word marked-up text on the canvas (system font, and the
# shipped bitmap font when the fonts are built) beside QTextDocument with the same text.
if(TARGET lumora_base)
  lumora_bench(bench_canvas
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_markup.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_base Qt6::Gui)
  target_compile_definitions(bench_canvas PRIVATE LUMORA_FONT_DIR="${LUMORA_STARTUP_DIR}/Fonts")
  if(TARGET lumora_fonts)
    add_dependencies(bench_canvas lumora_fonts)
  endif()
endif()
