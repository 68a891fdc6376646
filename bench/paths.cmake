# Path text and the string list beside plain Qt peers.
if(TARGET lumora_base)
  lumora_bench(bench_paths
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/paths_bench.cpp
    DEPS lumora_base Qt6::Gui benchmark::benchmark_main)
endif()
