# Particle births: an emitter copying a named picture with five macros every tick through the
# scene's copy operation, beside plain value copies of the same record's fields.
if(TARGET lumora_scene_effects)
  lumora_bench(bench_particle
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/particle_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_effects)
endif()
