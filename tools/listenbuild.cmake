# The listening course builder: a course folder (Listen.dat, Listen.oda, Extra.oda and the unit
# files) from a readable description, with the course's, the unit file's and the table engine's
# own writers, and its course pack (libzip); the sound tracks spoken by espeak-ng and encoded by lame (content/listening.cmake
# runs it).
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(LUMORA_LISTEN_LIBZIP IMPORTED_TARGET libzip)
endif()
if(TARGET lumora_lessons_listening AND TARGET lumora_exercises AND TARGET lumora_editor_model
   AND TARGET PkgConfig::LUMORA_LISTEN_LIBZIP)
  add_executable(lumora_listenbuild ${CMAKE_CURRENT_LIST_DIR}/listenbuild/main.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/listenbuild/speech.cpp)
  target_link_libraries(lumora_listenbuild PRIVATE lumora_lessons_listening lumora_exercises lumora_editor_model
                        lumora_database lumora_base PkgConfig::LUMORA_LISTEN_LIBZIP Qt6::Gui)
endif()
