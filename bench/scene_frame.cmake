# One frame of a scene (action step and draw step) of 60 picture objects beside QGraphicsScene
# advancing and rendering 60 pixmap items into the same image.
if(TARGET lumora_scene_core AND TARGET Qt6::Widgets)
  lumora_bench(bench_scene_frame
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_frame_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_core Qt6::Widgets)
  target_compile_definitions(bench_scene_frame PRIVATE LUMORA_BENCH_WIDGETS)
endif()
