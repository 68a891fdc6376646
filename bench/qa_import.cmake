# The import of questions from tagged text beside a regular-expression reader of the same lines.
if(TARGET lumora_lessons_exams)
  lumora_bench(bench_qa_import
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qa_import_bench.cpp
    DEPS lumora_lessons_exams benchmark::benchmark_main)
endif()
