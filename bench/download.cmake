# Downloading and unpacking a 200 MB archive of many small files over loopback, beside a
# plain client and a plain libzip extraction of the same archive.
if(TARGET lumora_services)
  find_package(Qt6 REQUIRED COMPONENTS Network)
  lumora_bench(bench_download
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_unpack.cpp
    DEPS lumora_services lumora_platform_net Qt6::Network)
  target_include_directories(bench_download PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
