# The grammar course for beginners' builder: the lesson table with its word lists and notes,
# the example sentences' sound pack and the lesson menu from readable sources, with the document
# model's, the tracker's and the table engine's own writers; the sentences spoken by espeak-ng
# and encoded by lame through the listening course's speaker, and the pack zipped with libzip
# (content/abc_grammar.cmake runs it).
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(LUMORA_ABC_LIBZIP IMPORTED_TARGET libzip)
endif()
if(TARGET lumora_exercises AND TARGET lumora_editor_model AND TARGET lumora_database
   AND TARGET PkgConfig::LUMORA_ABC_LIBZIP)
  add_executable(lumora_abcbuild ${CMAKE_CURRENT_LIST_DIR}/abcbuild/main.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/listenbuild/speech.cpp)
  target_link_libraries(lumora_abcbuild PRIVATE lumora_exercises lumora_editor_model lumora_database lumora_base
                        PkgConfig::LUMORA_ABC_LIBZIP Qt6::Gui)
endif()
