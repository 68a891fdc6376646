# A 30-record exercise series loaded into an exercise holder object of a playing scene, beside
# zlib inflating the same 30 stored records (the floor).
if(TARGET lumora_scene_interactive)
  find_package(ZLIB REQUIRED)
  lumora_bench(bench_exercise_holder
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercise_holder_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_interactive ZLIB::ZLIB)
endif()
