# The interface sounds' maker: short chimes described note by note in a text file, written as
# WAV files that the interface pack takes as data entries (content/interface_chimes.cmake).
add_executable(lumora_chimebuild ${CMAKE_CURRENT_LIST_DIR}/chimebuild/main.cpp)
target_link_libraries(lumora_chimebuild PRIVATE Qt6::Core)
