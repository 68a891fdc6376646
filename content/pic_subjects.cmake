# The subjects of "learning by pictures", from content/pic_subjects/*.txt: lumora_picsubjbuild
# draws each subject's picture with its hot regions, speaks every word with espeak-ng (MP3 by
# lame, cached in the work folder) and writes the catalogue "SubjVocs.oda" into the program
# data and the packs <File>.oda onto the content server tree under PicSubjects/, where the
# vocabulary module downloads them.
find_program(LUMORA_ESPEAK espeak-ng)
find_program(LUMORA_LAME lame)
if(TARGET lumora_picsubjbuild AND LUMORA_ESPEAK AND LUMORA_LAME)
  set(src ${CMAKE_CURRENT_LIST_DIR}/pic_subjects)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/pic_subjects)
  set(server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT/PicSubjects)
  file(GLOB sources CONFIGURE_DEPENDS ${src}/*.txt)
  list(SORT sources)
  set(outputs ${LUMORA_STARTUP_DIR}/SubjVocs.oda)
  foreach(s ${sources})
    file(STRINGS ${s} fileline REGEX "^file ")
    string(REGEX REPLACE "^file +" "" name "${fileline}")
    string(STRIP "${name}" name)
    list(APPEND outputs ${server}/${name}.oda)
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_picsubjbuild> --source ${src} --work ${bin} --list ${LUMORA_STARTUP_DIR}/SubjVocs.oda
            --server ${server}
    DEPENDS lumora_picsubjbuild ${sources}
    COMMENT "Picture subjects: SubjVocs.oda and PicSubjects/*.oda (speech by espeak-ng and lame)"
    VERBATIM)
  add_custom_target(lumora_pic_subjects DEPENDS ${outputs})
  add_dependencies(program_data lumora_pic_subjects)
else()
  message(WARNING "espeak-ng or lame is missing (scripts/setup.sh installs them): no picture subjects")
endif()
