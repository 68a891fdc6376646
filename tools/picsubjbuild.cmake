# The builder of the picture subjects: the catalogue "SubjVocs.oda" and the subject packs
# from readable sources, the words spoken by espeak-ng (content/pic_subjects.cmake runs it).
if(TARGET lumora_exercises AND TARGET lumora_database)
  add_executable(lumora_picsubjbuild ${CMAKE_CURRENT_LIST_DIR}/picsubjbuild/main.cpp)
  target_link_libraries(lumora_picsubjbuild PRIVATE lumora_exercises lumora_database lumora_base Qt6::Gui)
endif()
