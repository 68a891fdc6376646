# Prepared scene-script formulas evaluated beside muparser and Lua 5.4 doing the same sums.
if(TARGET lumora_scene_script)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MUPARSER REQUIRED IMPORTED_TARGET muparser)
  pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua5.4)
  lumora_bench(bench_script_formula SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_formula_bench.cpp
    DEPS lumora_scene_script PkgConfig::MUPARSER PkgConfig::LUA54 benchmark::benchmark_main)
endif()
