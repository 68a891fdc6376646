# The book item's thumbnail of a device book (the cover read from the book table, decoded and
# fitted into 100 x 150) beside Qt's scaled JPEG decoding of the same bytes.
if(TARGET lumora_lessons_reading)
  lumora_bench(bench_book_thumbnail SOURCES ${CMAKE_CURRENT_LIST_DIR}/book_thumbnail_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp DEPS lumora_lessons_reading)
  target_include_directories(bench_book_thumbnail PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
