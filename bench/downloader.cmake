# A 50 MiB download from a loopback server to disk through a scene's downloader object, beside
# QFile writing the same bytes to disk; both report the resident memory a round gained.
if(TARGET lumora_scene_interactive)
  find_package(Qt6 REQUIRED COMPONENTS Network)
  lumora_bench(bench_downloader
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/downloader_bench.cpp
    DEPS lumora_scene_interactive lumora_platform_net Qt6::Network)
  target_include_directories(bench_downloader PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
