# The completion exercise builder: the advanced conversations' dialogue completion exercises
# from their readable source, with the table engine's own writers (content/completions.cmake
# runs it).
if(TARGET lumora_database)
  add_executable(lumora_completionbuild ${CMAKE_CURRENT_LIST_DIR}/completionbuild/main.cpp)
  target_link_libraries(lumora_completionbuild PRIVATE lumora_database Qt6::Core)
endif()
