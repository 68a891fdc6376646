# The writing assistant's read-only tables in StartUp, from content/writing (tools/writingbuild):
#   lessons.txt  Writings.oda  the writing lessons in parts and chapters
#   errors.txt   CErrors.oda   the common errors with their key words and the word index
#   essays.txt   Essays.oda    the sample essays of levels 1 to 3
# Each is built when its source exists.
if(TARGET lumora_writingbuild)
  set(lumora_writing_dir ${CMAKE_CURRENT_LIST_DIR}/writing)
  set(lumora_writing_bin ${CMAKE_CURRENT_BINARY_DIR}/writing)
  set(lumora_writing_out)
  # A source added later is seen at the next build.
  file(GLOB lumora_writing_sources CONFIGURE_DEPENDS ${lumora_writing_dir}/*.txt)
  foreach(piece "lessons;Writings" "errors;CErrors" "essays;Essays")
    list(GET piece 0 kind)
    list(GET piece 1 name)
    set(src ${lumora_writing_dir}/${kind}.txt)
    if(${src} IN_LIST lumora_writing_sources)
      add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/${name}.oda
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:lumora_writingbuild> --kind ${kind} --source ${src}
                --table ${lumora_writing_bin}/${name}.odf --archive ${LUMORA_STARTUP_DIR}/${name}.oda
        DEPENDS lumora_writingbuild ${src}
        COMMENT "Program data: ${name}.oda"
        VERBATIM)
      list(APPEND lumora_writing_out ${LUMORA_STARTUP_DIR}/${name}.oda)
    endif()
  endforeach()
  if(lumora_writing_out)
    add_custom_target(lumora_writing DEPENDS ${lumora_writing_out})
    add_dependencies(program_data lumora_writing)
  endif()
endif()
