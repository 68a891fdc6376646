# The move step of 60 collidable objects with alpha images beside QRegion mask intersections.
if(TARGET lumora_scene_core)
  lumora_bench(bench_scene_move
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_move_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_core Qt6::Gui)
endif()
