# The multi-line edit's layout and keystroke over a 100,000-character text beside
# QPlainTextEdit doing the same in the same run.
lumora_bench(bench_edits SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/edits_bench.cpp DEPS lumora_controls Qt6::Widgets)
