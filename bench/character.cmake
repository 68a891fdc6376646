# Starting a 30-frame gesture of a character file (versions 1 and 3) beside QImageReader
# decoding the same PNG frames.
if(TARGET lumora_scene_objects)
  lumora_bench(bench_character
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/character_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_objects Qt6::Gui)
endif()
