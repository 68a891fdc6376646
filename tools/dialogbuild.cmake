# The dialogue builder: the practice dialogues of the basic conversations (dialogue files,
# thumbnails, the server's list and the table pack SpeakDlgs.zip) from readable sources, with
# the dialogue files' and the table engine's own writers; the lines spoken by espeak-ng
# (content/speaking.cmake runs it).
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(LUMORA_DIALOG_LIBZIP IMPORTED_TARGET libzip)
endif()
if(TARGET lumora_lessons_speaking AND TARGET lumora_editor_model AND TARGET PkgConfig::LUMORA_DIALOG_LIBZIP)
  add_executable(lumora_dialogbuild ${CMAKE_CURRENT_LIST_DIR}/dialogbuild/main.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/dialogbuild/drawing.cpp ${CMAKE_CURRENT_LIST_DIR}/listenbuild/speech.cpp)
  target_link_libraries(lumora_dialogbuild PRIVATE lumora_lessons_speaking lumora_lessons_common lumora_editor_model
                        lumora_database lumora_base PkgConfig::LUMORA_DIALOG_LIBZIP Qt6::Gui)
endif()
