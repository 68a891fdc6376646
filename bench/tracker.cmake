# A hidden tracker of a 1024 x 8192 picture shown again (its pictures decoded from the kept
# data block), beside QImage decoding the same picture from memory.
if(TARGET lumora_scene_interactive)
  lumora_bench(bench_tracker
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tracker_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_interactive Qt6::Gui)
endif()
