# The reference table builder: the chemical elements and the measurement tables (drawn here,
# stored as tracker blocks) into Tables.oda (content/references.cmake runs it).
if(TARGET lumora_exercises)
  add_executable(lumora_refbuild ${CMAKE_CURRENT_LIST_DIR}/refbuild/main.cpp)
  target_link_libraries(lumora_refbuild PRIVATE lumora_exercises lumora_database Qt6::Gui)
endif()
