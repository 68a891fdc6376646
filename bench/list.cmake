# The general list beside a QListView over a QStringListModel: layout of 10,000 items and
# paging through their columns.
if(TARGET lumora_controls)
  lumora_bench(bench_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_controls)
  target_compile_definitions(bench_list PRIVATE LUMORA_BENCH_WIDGETS)
endif()
