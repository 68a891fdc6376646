# The content-server folder: the packs the settings screen fetches, built from content/server
# with the table builder, laid out in the server's path structure below
# <build>/server/QRTApps/LumoraXT/ so that any static HTTP server can serve it.
if(TARGET lumora_tablebuild)
  set(LUMORA_SERVER_DIR ${PROJECT_BINARY_DIR}/server CACHE INTERNAL "content-server folder")
  set(base ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT)
  set(server_files)
  foreach(entry EDS01|DicSounds EDS02|DicSounds EDS03|DicSounds EDS04|DicSounds EDS05|DicSounds EDS06|DicSounds
                Illustrations|Illustrations)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 folder)
    set(src ${PROJECT_SOURCE_DIR}/content/server/${name}.csv)
    set(out ${base}/${folder}/${name}.oda)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${base}/${folder} ${CMAKE_CURRENT_BINARY_DIR}/server
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:lumora_tablebuild> --csv ${src} --table ${CMAKE_CURRENT_BINARY_DIR}/server/${name}.odf
              --index WORD --archive ${out}
      DEPENDS lumora_tablebuild ${src}
      COMMENT "Content server: ${folder}/${name}.oda"
      VERBATIM)
    list(APPEND server_files ${out})
  endforeach()
  add_custom_target(lumora_server_folder ALL DEPENDS ${server_files})
endif()
