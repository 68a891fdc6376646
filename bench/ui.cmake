# The control tree's painting overhead beside plain QPainter drawing of the same shapes.
lumora_bench(bench_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_paint_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/gui_main.cpp
  DEPS lumora_platform_ui)
target_compile_definitions(bench_ui PRIVATE LUMORA_BENCH_WIDGETS)
