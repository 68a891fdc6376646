# One frame of a character with gravity among 50 solid pictures and 20 moving collidable
# objects, beside the same rectangle tests through QRectF::intersects.
if(TARGET lumora_scene_objects)
  lumora_bench(bench_character_move
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/character_move_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_objects Qt6::Gui)
  target_include_directories(bench_character_move PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
