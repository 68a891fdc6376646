# Base layer: DEX decoding beside QImage's PNG decoding, and resource-pack look-ups.
if(TARGET lumora_base)
  lumora_bench(bench_base
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_dex.cpp ${CMAKE_CURRENT_LIST_DIR}/base_resource.cpp
    DEPS lumora_base Qt6::Gui benchmark::benchmark_main)
endif()
