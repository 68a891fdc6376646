# Decoding MP3 through the sound library beside libmpg123 itself, and the latency from
# playing a stream to its first mixed samples.
if(TARGET lumora_platform_audio)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
  lumora_bench(bench_audio
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_decode.cpp
    DEPS lumora_platform_audio PkgConfig::MPG123)
endif()
