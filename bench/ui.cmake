# The control tree's painting overhead beside plain QPainter drawing of the same shapes.
lumora_bench(bench_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_paint_bench.cpp DEPS lumora_platform_ui)
