# The table engine's indexed access beside SQLite (in memory and on disk), and its bulk paths
# (import, edits, opening with an index, index builds, relations) at several sizes.
if(TARGET lumora_database)
  find_package(SQLite3 REQUIRED)
  lumora_bench(bench_database
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/database_index.cpp
    DEPS lumora_database SQLite::SQLite3 benchmark::benchmark_main)
  lumora_bench(bench_database_hot
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/database_hot.cpp
    DEPS lumora_database SQLite::SQLite3 benchmark::benchmark_main)
endif()
