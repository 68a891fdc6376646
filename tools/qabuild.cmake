# The question bank builder: the exam tests' banks QA_A/B/C.oda and the exam designs made from
# them, from readable sources, with the Q&A formats' own writers (content/qa.cmake runs it).
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(LUMORA_QA_LIBZIP IMPORTED_TARGET libzip)
endif()
if(TARGET lumora_lessons_exams AND TARGET lumora_editor_model AND TARGET PkgConfig::LUMORA_QA_LIBZIP)
  add_executable(lumora_qabuild ${CMAKE_CURRENT_LIST_DIR}/qabuild/main.cpp)
  target_link_libraries(lumora_qabuild PRIVATE lumora_lessons_exams lumora_editor_model lumora_database lumora_base
                        PkgConfig::LUMORA_QA_LIBZIP Qt6::Gui)
endif()
