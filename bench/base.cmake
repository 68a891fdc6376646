# Base layer: DEX decoding beside QImage's PNG decoding, and resource-pack look-ups.
if(TARGET lumora_base)
  lumora_bench(bench_base
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_dex.cpp ${CMAKE_CURRENT_LIST_DIR}/base_resource.cpp
    DEPS lumora_base Qt6::Gui benchmark::benchmark_main)
endif()
# Base paths at several sizes (packs, tiled pictures) and the cold bitmap-font path.
if(TARGET lumora_base AND TARGET lumora_fonts)
  lumora_bench(bench_base_hot
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_hot.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_base Qt6::Gui)
  target_compile_definitions(bench_base_hot PRIVATE LUMORA_FONT_DIR="${LUMORA_STARTUP_DIR}/Fonts")
  add_dependencies(bench_base_hot lumora_fonts)
endif()
