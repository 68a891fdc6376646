# A refresh of a 500-item list box object (layout, then the visible rows painted into its
# content image), beside a QListView over a QStringListModel rendered into an image of the
# same size.
if(TARGET lumora_scene_interactive)
  lumora_bench(bench_list_box
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_box_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_interactive Qt6::Widgets)
  target_compile_definitions(bench_list_box PRIVATE LUMORA_BENCH_WIDGETS)
endif()
