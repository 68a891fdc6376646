# The pronunciation lessons, from content/pronunciation/unit*.txt: lumora_pronbuild speaks
# every word and sentence with espeak-ng and writes the list "Pronuncs.oda" (one record a
# unit with its tile picture) into the program data and the unit files Pron001.oda ... onto
# the content server tree under Pronunciations/, where the module downloads them.
find_program(LUMORA_ESPEAK espeak-ng)
if(TARGET lumora_pronbuild AND LUMORA_ESPEAK)
  set(src ${CMAKE_CURRENT_LIST_DIR}/pronunciation)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/pronunciation)
  set(server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT/Pronunciations)
  file(GLOB sources CONFIGURE_DEPENDS ${src}/unit*.txt)
  list(SORT sources)
  set(outputs ${LUMORA_STARTUP_DIR}/Pronuncs.oda)
  set(n 0)
  foreach(s ${sources})
    math(EXPR n "${n} + 1")
    string(LENGTH "${n}" digits)
    if(digits EQUAL 1)
      set(number "00${n}")
    elseif(digits EQUAL 2)
      set(number "0${n}")
    else()
      set(number "${n}")
    endif()
    list(APPEND outputs ${server}/Pron${number}.oda)
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_pronbuild> --source ${src} --work ${bin} --list ${LUMORA_STARTUP_DIR}/Pronuncs.oda
            --server ${server}
    DEPENDS lumora_pronbuild ${sources}
    COMMENT "Pronunciation units: Pronuncs.oda and Pronunciations/PronNNN.oda (speech by espeak-ng)"
    VERBATIM)
  add_custom_target(lumora_pronunciation DEPENDS ${outputs})
  add_dependencies(program_data lumora_pronunciation)
endif()
