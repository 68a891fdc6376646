# The scene viewer's paint of a 1024 x 768 main canvas stretched onto a 1920 x 1080 control,
# beside QPainter::drawImage of the same image with smooth scaling into a QImage of that size.
if(TARGET lumora_scene_viewer AND TARGET Qt6::Widgets)
  lumora_bench(bench_scene_viewer_paint
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_viewer_paint_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_viewer Qt6::Widgets)
  target_compile_definitions(bench_scene_viewer_paint PRIVATE LUMORA_BENCH_WIDGETS)
endif()
