# The document model: measuring a run on the system path (QFontMetricsF against QTextLayout)
# and with a shipped bitmap font, and filling the text buffer in pieces.
if(TARGET lumora_editor_model)
  lumora_bench(bench_editor_model
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_model_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp
    DEPS lumora_editor_model Qt6::Gui)
  target_compile_definitions(bench_editor_model PRIVATE LUMORA_FONT_DIR="${LUMORA_STARTUP_DIR}/Fonts")
  if(TARGET lumora_fonts)
    add_dependencies(bench_editor_model lumora_fonts)
  endif()
endif()
