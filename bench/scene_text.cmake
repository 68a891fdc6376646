# A script's text measured and made into an image through a label (DATextWidth and
# CreateDibFromText of a 40-character line, system font) beside QFontMetricsF and
# QPainter::drawText into a QImage.
if(TARGET lumora_scene_core)
  lumora_bench(bench_scene_text
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_text_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_core)
endif()
