# A distortion object drawn strip by strip (one bitmap draw per column or row) beside one
# composed QPainter::drawImage of the whole picture with the same matrix.
if(TARGET lumora_scene_effects)
  lumora_bench(bench_distortion
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/distortion_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_effects)
endif()
