# A 1024 x 768 picture of a rotate object drawn turned, beside the same turn drawn straight
# through QPainter with a QTransform (the cost of the drawing layer over the painter).
if(TARGET lumora_scene_effects)
  lumora_bench(bench_rotate SOURCES ${CMAKE_CURRENT_LIST_DIR}/rotate_bench.cpp
    DEPS lumora_scene_effects benchmark::benchmark_main)
endif()
