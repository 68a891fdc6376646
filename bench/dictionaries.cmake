# Dictionary look-ups (exact hit, a miss through all 23 suffix rules, the type-ahead nearest
# seek) over a 60,000-word table, beside a sorted vector of precomputed keys and SQLite.
if(TARGET lumora_dictionaries_core)
  find_package(SQLite3 REQUIRED)
  lumora_bench(bench_dictionaries
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dictionaries_search.cpp
    DEPS lumora_dictionaries_core SQLite::SQLite3 benchmark::benchmark_main)
endif()
