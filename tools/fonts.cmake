# The bitmap font builder: renders installed TrueType families into font packages with the
# base layer's own font and package writers (content/fonts.cmake runs it).
if(TARGET lumora_base)
  add_executable(lumora_fontbuild
    ${CMAKE_CURRENT_LIST_DIR}/fontbuild/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fontbuild/font_render.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fontbuild/font_render.h)
  target_include_directories(lumora_fontbuild PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(lumora_fontbuild PRIVATE lumora_base lumora_platform_os Qt6::Gui)
endif()
