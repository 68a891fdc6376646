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

# Headers nearly every translation unit includes: compiled once per target.
set(LUMORA_PCH_HEADERS
    <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
    <QtCore/QFile> <QtCore/QDir> <QtCore/QObject>
    <cstdint> <cstring> <functional> <memory> <string> <vector> <algorithm>)
set(LUMORA_PCH_GUI_HEADERS ${LUMORA_PCH_HEADERS}
    <QtGui/QImage> <QtGui/QPainter> <QtGui/QColor> <QtGui/QTransform>)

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
# One static library per folder: every .cpp below the calling folder.
function(lumora_library name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  lumora_glob_sources(srcs)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_GUI)
    target_precompile_headers(${name} PRIVATE ${LUMORA_PCH_GUI_HEADERS})
  else()
    target_precompile_headers(${name} PRIVATE ${LUMORA_PCH_HEADERS})
  endif()
endfunction()

# The leak checker's settings for every test run by CTest (system libraries' one-time
# allocations are suppressed).
set(LUMORA_TEST_LSAN_OPTIONS "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")

# lumora_test(<name> [CORE] DEPS <targets...>)
# One GoogleTest executable per library, run by CTest with a fresh HOME. CORE: the tests of
# a library below the GUI platform, on the QtCore entry point (a QCoreApplication, no window):
# the executable links QtCore alone, so a library that reaches higher fails to link it.
function(lumora_test name)
  cmake_parse_arguments(ARG "CORE" "" "DEPS" ${ARGN})
  lumora_glob_sources(srcs)
  add_executable(${name} ${srcs})
  if(ARG_CORE)
    target_link_libraries(${name} PRIVATE lumora_test_main_core ${ARG_DEPS})
    target_precompile_headers(${name} PRIVATE ${LUMORA_PCH_HEADERS} <gtest/gtest.h>)
    set(env "LUMORA_PROGRAM_DATA=${LUMORA_STARTUP_DIR};${LUMORA_TEST_LSAN_OPTIONS}")
  else()
    target_link_libraries(${name} PRIVATE lumora_test_support ${ARG_DEPS})
    target_precompile_headers(${name} PRIVATE ${LUMORA_PCH_GUI_HEADERS} <gtest/gtest.h>)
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
