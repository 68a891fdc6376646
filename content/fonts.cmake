# Built-in bitmap fonts: one package per family in StartUp/Fonts. The families are the
# names the program asks for ("Segoe UI" is the default of every control, "Arial" the
# fall-back of the font manager); each is drawn from the shipped family that stands for it.
# Sizes are pixels: 12 for the default 12-point font at scale 1, 24 at scale 2; every
# style, since a canvas holds a regular, bold, italic and bold-italic font.
if(TARGET lumora_fontbuild)
  set(LUMORA_FONT_DIR ${LUMORA_STARTUP_DIR}/Fonts)
  set(lumora_font_packages)
  foreach(entry "SegoeUI|Segoe UI" "Arial|Arial")
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 family)
    set(out ${LUMORA_FONT_DIR}/${file}.dfp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_fontbuild> --output ${out} --family "${family}"
              --sizes 12,24 --styles regular,bold,italic,bolditalic
      DEPENDS lumora_fontbuild
      COMMENT "Bitmap fonts: ${family}"
      VERBATIM)
    list(APPEND lumora_font_packages ${out})
  endforeach()
  add_custom_target(lumora_fonts DEPENDS ${lumora_font_packages})
  add_dependencies(program_data lumora_fonts)
endif()
