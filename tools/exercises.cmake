# The exercise record builder: turns readable exercise sources into stored exercise records
# with the holder's own record writer (content/exercises.cmake runs it).
if(TARGET lumora_exercises)
  add_executable(lumora_exercisebuild ${CMAKE_CURRENT_LIST_DIR}/exercisebuild/main.cpp)
  target_link_libraries(lumora_exercisebuild PRIVATE lumora_exercises Qt6::Gui)
endif()
