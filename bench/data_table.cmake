# One cell of a 1000 x 5 data table read through GETTABLEDATA from a formula, beside a QHash
# look-up of the same cells.
if(TARGET lumora_scene_objects)
  lumora_bench(bench_data_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/data_table_bench.cpp
    DEPS lumora_scene_objects benchmark::benchmark_main)
endif()
