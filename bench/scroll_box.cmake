# One frame of a scroll box of 20 members (layout, drawing into its surface, the surface onto
# the scene), beside the same images drawn straight onto the scene under a QPainter clip.
if(TARGET lumora_scene_interactive)
  lumora_bench(bench_scroll_box
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scroll_box_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_interactive Qt6::Gui)
endif()
