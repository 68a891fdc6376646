# The scene core's property value texts of a 300-object scene beside QJsonDocument.
if(TARGET lumora_scene_core)
  lumora_bench(bench_scene_value_text
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_value_text_bench.cpp
    DEPS lumora_scene_core benchmark::benchmark_main)
endif()
