# The interface pack packer: the numbered pictures of "LMGUI.rsf" from the interface pictures
# drawn by the painter (content/interface_pack.cmake runs it).
if(TARGET lumora_base)
  add_executable(lumora_guipack ${CMAKE_CURRENT_LIST_DIR}/guipack/main.cpp)
  target_link_libraries(lumora_guipack PRIVATE lumora_base Qt6::Core)
endif()
