# A scene file of 300 objects and 100 images that load when used, loaded by the scene beside
# QFile::readAll of the same file.
if(TARGET lumora_scene_core)
  lumora_bench(bench_scene_load
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_load_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_core Qt6::Gui)
endif()
