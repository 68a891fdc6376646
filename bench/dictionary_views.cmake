# The dictionary views over the shipped tables: a typed English-Vietnamese look-up up to its
# first painted entry beside SQLite + QTextDocument, and the Vietnamese-English full-text
# search over VEDic beside SQLite FTS5. Needs the dictionary_data target (StartUp/EVDic.oda,
# StartUp/VEDic.oda).
if(TARGET lumora_dictionaries_module AND TARGET dictionary_data)
  find_package(SQLite3 REQUIRED)
  lumora_bench(bench_dictionary_views
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dictionary_views_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_dictionaries_module lumora_editor SQLite::SQLite3 Qt6::Gui)
  target_compile_definitions(bench_dictionary_views PRIVATE LUMORA_BENCH_STARTUP="${LUMORA_STARTUP_DIR}")
  add_dependencies(bench_dictionary_views dictionary_data)
endif()
