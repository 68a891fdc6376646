# Program-data tools built on the base layer's own writers: a resource-pack packer and a
# PNG <-> DEX converter. Later pieces call them to turn content/ into StartUp/.
if(TARGET lumora_base)
  add_executable(lumora_rsfpack ${CMAKE_CURRENT_LIST_DIR}/rsfpack/main.cpp)
  target_link_libraries(lumora_rsfpack PRIVATE lumora_base Qt6::Core)
  add_executable(lumora_dexconv ${CMAKE_CURRENT_LIST_DIR}/dexconv/main.cpp)
  target_link_libraries(lumora_dexconv PRIVATE lumora_base Qt6::Core)
endif()
# The interface picture painter: readable ".pic" and ".svg" sources in content/interface become
# DEX records in StartUp/Interface (content/interface.cmake runs it). SVG sources need the Qt
# SVG module.
if(TARGET lumora_base)
  find_package(Qt6 QUIET COMPONENTS Svg)
  add_executable(lumora_picdraw ${CMAKE_CURRENT_LIST_DIR}/picdraw/main.cpp)
  target_link_libraries(lumora_picdraw PRIVATE lumora_base Qt6::Gui)
  if(TARGET Qt6::Svg)
    target_link_libraries(lumora_picdraw PRIVATE Qt6::Svg)
    target_compile_definitions(lumora_picdraw PRIVATE LUMORA_PICDRAW_SVG)
    set_target_properties(lumora_picdraw PROPERTIES LUMORA_READS_SVG ON)
  endif()
endif()
