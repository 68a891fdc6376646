# The equation editor's glyph table "Symbols.oda", beside the executable. Character outlines
# come from the packaged fonts below (scripts/setup.sh installs them), the first that has a
# character giving it; the stretched marks are drawn in the source itself.
if(TARGET lumora_symbolbuild)
  set(LUMORA_SYMBOL_FONTS
      /usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf
      /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
      /usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf)
  set(LUMORA_SYMBOL_TABLE ${PROJECT_BINARY_DIR}/Symbols.oda)
  set(src ${CMAKE_CURRENT_LIST_DIR}/equation/symbols.txt)
  set(font_args)
  foreach(f ${LUMORA_SYMBOL_FONTS})
    list(APPEND font_args --font ${f})
  endforeach()
  add_custom_command(OUTPUT ${LUMORA_SYMBOL_TABLE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/symbols
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_symbolbuild> --source ${src} --table ${CMAKE_CURRENT_BINARY_DIR}/symbols/Symbols.odf
            --archive ${LUMORA_SYMBOL_TABLE} ${font_args}
    DEPENDS lumora_symbolbuild ${src} ${LUMORA_SYMBOL_FONTS}
    COMMENT "Glyph table: Symbols.oda"
    VERBATIM)
  add_custom_target(lumora_symbols DEPENDS ${LUMORA_SYMBOL_TABLE})
  add_dependencies(program_data lumora_symbols)
endif()
