# The table engine's indexed access beside SQLite (in memory and on disk).
if(TARGET lumora_database)
  find_package(SQLite3 REQUIRED)
  lumora_bench(bench_database
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/database_index.cpp
    DEPS lumora_database SQLite::SQLite3 benchmark::benchmark_main)
endif()
