# Exercises: a scroll frame of a vertical tracker with the hot highlight beside a
# QGraphicsView of the same picture and rectangles; the hot highlight's Clipper union beside
# QPainterPath::united over the same rectangles.
if(TARGET lumora_exercises)
  lumora_bench(bench_exercises
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercises_bench.cpp
    DEPS lumora_exercises Qt6::Widgets)
endif()
