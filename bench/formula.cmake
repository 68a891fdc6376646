# Formula evaluation beside muparser (numeric expressions) and SQLite (a filter over a table).
if(TARGET lumora_database)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MUPARSER REQUIRED IMPORTED_TARGET muparser)
  find_package(SQLite3 REQUIRED)
  lumora_bench(bench_formula
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/formula_numeric.cpp ${CMAKE_CURRENT_LIST_DIR}/formula_filter.cpp
    DEPS lumora_database PkgConfig::MUPARSER SQLite::SQLite3 benchmark::benchmark_main)
endif()
