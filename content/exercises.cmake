# Sample exercise records (StartUp/Exercises/*.exr) from the readable sources in
# content/exercises/, one record a file; the holder tests load them and later modules build
# their own exercises the same way.
if(TARGET lumora_exercisebuild)
  file(GLOB lumora_exercise_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/exercises/*.txt)
  set(lumora_exercise_outs)
  foreach(src ${lumora_exercise_srcs})
    get_filename_component(name ${src} NAME_WE)
    list(APPEND lumora_exercise_outs ${LUMORA_STARTUP_DIR}/Exercises/${name}.exr)
  endforeach()
  add_custom_command(OUTPUT ${lumora_exercise_outs}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_exercisebuild> --out ${LUMORA_STARTUP_DIR}/Exercises ${lumora_exercise_srcs}
    DEPENDS lumora_exercisebuild ${lumora_exercise_srcs}
    COMMENT "Program data: sample exercise records"
    VERBATIM)
  add_custom_target(lumora_sample_exercises DEPENDS ${lumora_exercise_outs})
  add_dependencies(program_data lumora_sample_exercises)
endif()
