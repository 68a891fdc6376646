# Drawing Vietnamese text with a shipped bitmap font beside QPainter::drawText of the same
# string in the family the bitmap font was made from.
if(TARGET lumora_base AND TARGET lumora_fonts)
  lumora_bench(bench_fonts
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fonts_draw.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_base Qt6::Gui)
  target_compile_definitions(bench_fonts PRIVATE LUMORA_FONT_DIR="${LUMORA_STARTUP_DIR}/Fonts")
  add_dependencies(bench_fonts lumora_fonts)
endif()
