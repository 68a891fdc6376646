# The table builder: turns a readable CSV source into a table and its archive with the table
# engine's own writers (content/tables.cmake runs it).
if(TARGET lumora_database)
  add_executable(lumora_tablebuild ${CMAKE_CURRENT_LIST_DIR}/tablebuild/main.cpp)
  target_link_libraries(lumora_tablebuild PRIVATE lumora_database Qt6::Core)
endif()
