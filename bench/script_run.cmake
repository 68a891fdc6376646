# The macro interpreter running a For loop of 1,000,000 additions and dispatching a
# 3-statement event macro, beside Lua 5.4 doing the same from C.
if(TARGET lumora_scene_script)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LUA54 IMPORTED_TARGET lua5.4)
  if(LUA54_FOUND)
    lumora_bench(bench_script_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_run_bench.cpp
      DEPS lumora_scene_script PkgConfig::LUA54 benchmark::benchmark_main)
  endif()
endif()
