# The built-in listening course "Demo Course", from content/listening:
#   pictures/*.pic   drawn by the picture painter and packed at the numbers of pack.txt into
#                    Listen.rsf
#   exercises/*.txt  the tasks' and the extra panel's exercises (the exercise record builder)
#   course.txt, units/*.txt   the course, its unit table and unit files (the course builder,
#                    which speaks the scripts with espeak-ng and encodes them with lame; the
#                    sounds are kept in listening/speech and made again only when a line changes)
# The course folder is built in <build>/listening/DemoCourse (as installed, for the tests) and
# laid out on the content server as the course pack Listenings/DemoCourse.zip (the files of
# the folder at the top of the zip) beside Listenings/DemoCourse/<unit>.lis, the unit files the
# contents page downloads, with the server's course list Listenings/ListeningList.list (its
# one line names the pack at the host LUMORA_CONTENT_HOST) and the course's cover
# Listenings/DemoCourse.jpg (server/DemoCourse.jpg).
find_program(LUMORA_ESPEAK espeak-ng)
find_program(LUMORA_LAME lame)
if(TARGET lumora_listenbuild AND TARGET lumora_picdraw AND TARGET lumora_guipack AND TARGET lumora_exercisebuild
   AND LUMORA_ESPEAK AND LUMORA_LAME)
  set(src ${CMAKE_CURRENT_LIST_DIR}/listening)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/listening)
  # tests/tools finds it here, beside the program data folder.
  set(course ${PROJECT_BINARY_DIR}/listening/DemoCourse)

  file(GLOB pics CONFIGURE_DEPENDS ${src}/pictures/*.pic)
  set(dexes)
  foreach(pic ${pics})
    get_filename_component(name ${pic} NAME_WE)
    add_custom_command(OUTPUT ${bin}/pictures/${name}.dex
      COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/pictures
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_picdraw> ${pic} ${bin}/pictures/${name}.dex
      DEPENDS lumora_picdraw ${pic}
      COMMENT "Listening course picture: ${name}"
      VERBATIM)
    list(APPEND dexes ${bin}/pictures/${name}.dex)
  endforeach()
  add_custom_command(OUTPUT ${bin}/Listen.rsf
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_guipack> ${src}/pack.txt ${bin}/pictures ${bin}/Listen.rsf
    DEPENDS lumora_guipack ${src}/pack.txt ${dexes}
    COMMENT "Listening course pictures: Listen.rsf"
    VERBATIM)

  # The unit files the course names (the third cell of its "unit" lines).
  file(STRINGS ${src}/course.txt unit_lines REGEX "^unit ")
  set(units)
  foreach(line ${unit_lines})
    string(REGEX REPLACE "^unit[^|]*\\|[^|]*\\|[ ]*([^ ]+)[ ]*$" "\\1" unit "${line}")
    list(APPEND units ${unit})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src}/course.txt)
  set(unit_files)
  foreach(unit ${units})
    list(APPEND unit_files ${unit}.lis)
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${src}/course.txt ${src}/units/*.txt)
  file(GLOB exercises CONFIGURE_DEPENDS ${src}/exercises/*.txt)
  set(server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT/Listenings)
  set(stamp ${bin}/course.stamp)
  # The server's course list names the pack by its full address on the content server.
  set(LUMORA_CONTENT_HOST "content.lumora.invalid" CACHE STRING "host named by the content server's course list")
  file(CONFIGURE OUTPUT ${bin}/ListeningList.list
       CONTENT "Demo Course\\http://@LUMORA_CONTENT_HOST@/QRTApps/LumoraXT/Listenings/DemoCourse.zip\n" @ONLY)
  add_custom_command(OUTPUT ${stamp} ${server}/DemoCourse.zip ${server}/ListeningList.list ${server}/DemoCourse.jpg
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${bin}/exercises
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_exercisebuild> --out ${bin}/exercises ${exercises}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_listenbuild> --source ${src} --exercises ${bin}/exercises --pack ${bin}/Listen.rsf
            --work ${bin}/work --cache ${bin}/speech --out ${course} --zip ${server}/DemoCourse.zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${server}/DemoCourse
    COMMAND ${CMAKE_COMMAND} -E chdir ${course} ${CMAKE_COMMAND} -E copy ${unit_files} ${server}/DemoCourse
    COMMAND ${CMAKE_COMMAND} -E copy ${bin}/ListeningList.list ${src}/server/DemoCourse.jpg ${server}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS lumora_listenbuild lumora_exercisebuild ${sources} ${exercises} ${bin}/Listen.rsf
            ${bin}/ListeningList.list ${src}/server/DemoCourse.jpg
    COMMENT "Listening course: Demo Course and its pack Listenings/DemoCourse.zip (sounds by espeak-ng and lame)"
    VERBATIM)
  add_custom_target(lumora_listening_course DEPENDS ${stamp} ${server}/DemoCourse.zip ${server}/ListeningList.list)
  add_dependencies(program_data lumora_listening_course)
else()
  message(WARNING "espeak-ng or lame is missing (scripts/setup.sh installs them): no listening course")
endif()
