# Composite and cloze exercises: the first frame of a stored composite record beside zlib
# inflation alone, a composite scroll frame beside a QGraphicsScene, and the cloze layout
# beside QTextDocument.
if(TARGET lumora_exercises)
  lumora_bench(bench_exercises_i
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercises_i_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_exercises Qt6::Widgets)
  target_compile_definitions(bench_exercises_i PRIVATE LUMORA_BENCH_WIDGETS)
endif()
