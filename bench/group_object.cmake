# A frame of 20 groups of 20 pictures, every group moved and the scene drawn, beside
# QGraphicsScene moving 20 QGraphicsItemGroups of 20 pixmap items and rendering them.
if(TARGET lumora_scene_objects AND TARGET Qt6::Widgets)
  lumora_bench(bench_group_object
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/group_object_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_objects Qt6::Widgets)
  target_compile_definitions(bench_group_object PRIVATE LUMORA_BENCH_WIDGETS)
endif()
