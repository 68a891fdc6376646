# One frame of 240 value animators beside a QParallelAnimationGroup of QVariantAnimations.
if(TARGET lumora_scene_core)
  lumora_bench(bench_scene_animator
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_animator_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_core Qt6::Gui)
endif()
