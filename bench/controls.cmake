# Controls: the dark-mode copy of a picture beside Qt's own inversion, and the thumbnail
# browser's paint beside a plain QPainter loop stretching the same cells.
if(TARGET lumora_controls)
  lumora_bench(bench_controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_controls)
  target_compile_definitions(bench_controls PRIVATE LUMORA_BENCH_WIDGETS)
endif()
