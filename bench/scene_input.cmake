# A pointer move over 60 stacked objects with alpha images beside QGraphicsScene::items(point)
# over 60 pixmap items with the mask shape.
if(TARGET lumora_scene_core)
  lumora_bench(bench_scene_input
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_input_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_core Qt6::Gui Qt6::Widgets)
  target_compile_definitions(bench_scene_input PRIVATE LUMORA_BENCH_WIDGETS)
endif()
