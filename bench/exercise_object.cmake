# An 800 x 600 complex exercise object turned and skewed, drawn into a scene context, beside
# the same content picture drawn through QPainter under the same QTransform (the cost of the
# exercise object's drawing over the painter's).
if(TARGET lumora_scene_interactive)
  lumora_bench(bench_exercise_object
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercise_object_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_interactive)
endif()
