# Scene-script text functions (IIF, UPPER and VUPPER of a Vietnamese sentence) beside Lua 5.4.
if(TARGET lumora_scene_script)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua5.4)
  lumora_bench(bench_script_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_text_bench.cpp
    DEPS lumora_scene_script PkgConfig::LUA54 benchmark::benchmark_main)
endif()
