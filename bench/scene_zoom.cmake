# One zoomed frame of the scene player (main scene at zoom 2: drawn into the zoom buffer, then
# its zoomed part stretched over the canvas) beside the same pictures drawn once through a
# QPainter with a scale transform.
if(TARGET lumora_scene_viewer)
  lumora_bench(bench_scene_zoom
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_zoom_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_viewer)
  target_compile_definitions(bench_scene_zoom PRIVATE LUMORA_BENCH_WIDGETS)
endif()
