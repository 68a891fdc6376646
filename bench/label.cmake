# Labels whose text changes every frame (10 and 100 of them), in a bitmap font and in a
# platform font, beside QTextLayout laying out and QPainter drawing the same texts at 1x.
if(TARGET lumora_scene_objects)
  lumora_bench(bench_label
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/label_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_objects)
  # The bitmap font is the font tests' synthetic one.
  target_include_directories(bench_label PRIVATE ${PROJECT_SOURCE_DIR}/tests/base)
endif()
