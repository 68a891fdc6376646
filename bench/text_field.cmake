# Typing 255 characters into a wrapped scene text field (system font, its text image drawn
# again after every key) beside a QTextLayout laid out and drawn again per key.
if(TARGET lumora_scene_objects)
  lumora_bench(bench_text_field
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_field_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_scene_objects)
endif()
