# Build settings and helpers shared by every library, test and tool.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need these relaxations to be cacheable. Paths below the source
  # folder are hashed relative to it, and the build folder is mapped out of the debug
  # information, so every build folder and every clone shares one cache: a fresh clone or
  # a new build folder compiles from the cache instead of from scratch. So __FILE__ is a
  # path relative to the build folder: find test fixtures through a compile definition
  # (say ${CMAKE_CURRENT_SOURCE_DIR}), never from __FILE__.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      ${CCACHE_PROGRAM})
  add_compile_options(-fdebug-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

set(CMAKE_AUTOMOC ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-Wall -Wextra)
if(LUMORA_WERROR)
  add_compile_options(-Werror)
endif()
if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Headers nearly every translation unit includes. They are compiled once per floor, not once
# per target: each library and test reuses the precompiled headers of a holder target that
# lumora_precompiled_headers() makes (a floor-1 library must not see QtGui's headers, so the
# QtCore list has a holder of its own).
set(LUMORA_PCH_HEADERS
    <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
    <QtCore/QFile> <QtCore/QDir> <QtCore/QObject>
    <cstdint> <cstring> <functional> <memory> <string> <vector> <algorithm>)
set(LUMORA_PCH_GUI_HEADERS ${LUMORA_PCH_HEADERS}
    <QtGui/QImage> <QtGui/QPainter> <QtGui/QColor> <QtGui/QTransform>)

# ---- the floor table ----
# cmake/floors.txt: every library folder below src/ in the order the libraries stand, with its
# floor and its target. lumora_library refuses a library the table does not name, and
# lumora_check_floors() refuses a link line that reaches a higher floor or a later row.
set(LUMORA_FLOOR_TABLE ${PROJECT_SOURCE_DIR}/cmake/floors.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUMORA_FLOOR_TABLE})
set(LUMORA_FLOOR_FOLDERS)
set(LUMORA_FLOOR_TARGETS)
file(STRINGS ${LUMORA_FLOOR_TABLE} lumora_floor_rows)
foreach(row IN LISTS lumora_floor_rows)
  string(REGEX REPLACE "#.*" "" row "${row}")
  string(REGEX MATCHALL "[^ \t]+" fields "${row}")
  list(LENGTH fields count)
  if(count EQUAL 0)
    continue()
  endif()
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "cmake/floors.txt: expected \"folder floor target\" in: ${row}")
  endif()
  list(GET fields 0 folder)
  list(GET fields 1 floor)
  list(GET fields 2 target)
  list(APPEND LUMORA_FLOOR_FOLDERS ${folder})
  list(APPEND LUMORA_FLOOR_TARGETS ${target})
  set(LUMORA_FLOOR_OF_${target} ${floor})
  set(LUMORA_TARGET_OF_${folder} ${target})
endforeach()

# The Qt modules a floor's libraries may link (floor 3 may link any).
set(LUMORA_FLOOR_1_QT Core)
set(LUMORA_FLOOR_2_QT Core Gui Multimedia Network)

# The holders of the shared precompiled headers: one for floor 1 (QtCore), one for the floors
# above (QtGui), and one of each for the tests (with GoogleTest). Called once Qt and
# GoogleTest are found.
function(lumora_pch_holder name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  set(stub ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Holds the precompiled headers its floor's targets reuse.\n")
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${stub})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

function(lumora_precompiled_headers)
  lumora_pch_holder(lumora_pch_core HEADERS ${LUMORA_PCH_HEADERS} DEPS Qt6::Core)
  lumora_pch_holder(lumora_pch_gui HEADERS ${LUMORA_PCH_GUI_HEADERS} DEPS Qt6::Gui)
  if(LUMORA_TESTS)
    lumora_pch_holder(lumora_pch_test_core HEADERS ${LUMORA_PCH_HEADERS} <gtest/gtest.h> DEPS Qt6::Core GTest::gtest)
    lumora_pch_holder(lumora_pch_test HEADERS ${LUMORA_PCH_GUI_HEADERS} <gtest/gtest.h> DEPS Qt6::Gui GTest::gtest)
  endif()
endfunction()

# Every .cpp/.h below the calling folder, except those in subfolders that are targets of
# their own (they have a CMakeLists.txt).
function(lumora_glob_sources out)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE subs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(sub ${subs})
    get_filename_component(dir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# lumora_library(<name> [GUI] DEPS <targets...>)
# One static library per folder: every .cpp below the calling folder. GUI: its sources use
# QtGui (they get the QtGui precompiled headers); a floor-1 library cannot say so.
function(lumora_library name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT LUMORA_TARGET_OF_${folder} STREQUAL name)
    message(FATAL_ERROR "${name} (src/${folder}) is not in cmake/floors.txt: add its row where it stands")
  endif()
  if(ARG_GUI AND LUMORA_FLOOR_OF_${name} EQUAL 1)
    message(FATAL_ERROR "${name} stands on floor 1 (QtCore only) and cannot use QtGui")
  endif()
  lumora_glob_sources(srcs)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_GUI)
    target_precompile_headers(${name} REUSE_FROM lumora_pch_gui)
  else()
    target_precompile_headers(${name} REUSE_FROM lumora_pch_core)
  endif()
endfunction()

# Every target a target links, directly or through the libraries it links; imported targets
# (Qt6::Gui, ZLIB::ZLIB) are named but not followed.
function(lumora_link_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${current} LINK_LIBRARIES)
    endif()
    foreach(dep IN LISTS deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(NOT dep MATCHES "^\\$<" AND NOT dep STREQUAL "deps-NOTFOUND")
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The faults of one target's link line against floor `floor` and table row `row` (-1: any row).
function(lumora_link_faults target floor row out)
  lumora_link_closure(${target} deps)
  set(faults)
  foreach(dep IN LISTS deps)
    if(DEFINED LUMORA_FLOOR_OF_${dep})
      list(FIND LUMORA_FLOOR_TARGETS ${dep} dep_row)
      if(LUMORA_FLOOR_OF_${dep} GREATER floor)
        list(APPEND faults "${target} (floor ${floor}) links ${dep} (floor ${LUMORA_FLOOR_OF_${dep}})")
      elseif(row GREATER_EQUAL 0 AND dep_row GREATER row)
        list(APPEND faults "${target} links ${dep}, which cmake/floors.txt lists after it")
      endif()
    elseif(dep MATCHES "^Qt6::(.*)$" AND DEFINED LUMORA_FLOOR_${floor}_QT)
      if(NOT CMAKE_MATCH_1 IN_LIST LUMORA_FLOOR_${floor}_QT)
        list(APPEND faults "${target} (floor ${floor}) links ${dep}")
      endif()
    endif()
  endforeach()
  set(${out} ${faults} PARENT_SCOPE)
endfunction()

# Called once every target exists: every library of the table, and every test on the QtCore
# test main (floor 1), links only what its floor and its row allow.
function(lumora_check_floors)
  set(faults)
  set(row 0)
  foreach(target IN LISTS LUMORA_FLOOR_TARGETS)
    if(TARGET ${target})
      lumora_link_faults(${target} ${LUMORA_FLOOR_OF_${target}} ${row} found)
      list(APPEND faults ${found})
    endif()
    math(EXPR row "${row} + 1")
  endforeach()
  get_property(core_tests GLOBAL PROPERTY LUMORA_CORE_TESTS)
  foreach(test IN LISTS core_tests)
    lumora_link_faults(${test} 1 -1 found)
    list(APPEND faults ${found})
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Link lines against cmake/floors.txt:\n  ${text}")
  endif()
endfunction()

# The leak checker's settings for every test run by CTest (system libraries' one-time
# allocations are suppressed).
set(LUMORA_TEST_LSAN_OPTIONS "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")

# lumora_test(<name> [CORE] DEPS <targets...>)
# One GoogleTest executable per library, run by CTest with a fresh HOME. CORE: the tests of
# a library on floor 1, on the QtCore entry point (a QCoreApplication, no window): the
# executable links QtCore alone, so a library that reaches higher fails to link it, and
# lumora_check_floors refuses a link line that names anything above floor 1.
function(lumora_test name)
  cmake_parse_arguments(ARG "CORE" "" "DEPS" ${ARGN})
  lumora_glob_sources(srcs)
  add_executable(${name} ${srcs})
  if(ARG_CORE)
    target_link_libraries(${name} PRIVATE lumora_test_main_core ${ARG_DEPS})
    target_precompile_headers(${name} REUSE_FROM lumora_pch_test_core)
    set_property(GLOBAL APPEND PROPERTY LUMORA_CORE_TESTS ${name})
    set(env "LUMORA_PROGRAM_DATA=${LUMORA_STARTUP_DIR};${LUMORA_TEST_LSAN_OPTIONS}")
  else()
    target_link_libraries(${name} PRIVATE lumora_test_support ${ARG_DEPS})
    target_precompile_headers(${name} REUSE_FROM lumora_pch_test)
    set(env "QT_QPA_PLATFORM=offscreen;LUMORA_PROGRAM_DATA=${LUMORA_STARTUP_DIR};${LUMORA_TEST_LSAN_OPTIONS}")
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "${env}")
endfunction()

# lumora_bench(<name> SOURCES <files...> DEPS <targets...>)
function(lumora_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()
