# Laying out and drawing a page of 200 mixed equations with the build's glyph table.
if(TARGET lumora_equation)
  lumora_bench(bench_equation
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/equation_page.cpp
    DEPS lumora_equation Qt6::Gui)
  target_compile_definitions(bench_equation PRIVATE LUMORA_SYMBOL_TABLE="${PROJECT_BINARY_DIR}/Symbols.oda")
  if(TARGET lumora_symbols)
    add_dependencies(bench_equation lumora_symbols)
  endif()
endif()
