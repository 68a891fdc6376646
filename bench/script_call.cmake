# A scene function called from a formula, F($x)+1 with a one-statement body, beside a Lua 5.4
# function call doing the same.
if(TARGET lumora_scene_script)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LUA54 IMPORTED_TARGET lua5.4)
  if(LUA54_FOUND)
    lumora_bench(bench_script_call SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_call_bench.cpp
      DEPS lumora_scene_script PkgConfig::LUA54 benchmark::benchmark_main)
  endif()
endif()
