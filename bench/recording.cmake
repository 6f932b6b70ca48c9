# Recording through the real windows: GUI-thread cost per frame, capture-to-file time, memory.
if(STARBLOOM_BUILD_APP AND TARGET starbloom_media)
  add_executable(bench_recording ${CMAKE_CURRENT_LIST_DIR}/recording_bench.cpp)
  target_link_libraries(bench_recording PRIVATE starbloom_shell benchmark::benchmark)
  starbloom_target_options(bench_recording)
endif()
