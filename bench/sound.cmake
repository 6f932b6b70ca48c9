# The display's sound: synthesis speed in multiples of real time on one core.
if(TARGET starbloom_sound)
  add_executable(bench_sound ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp)
  target_include_directories(bench_sound PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_sound PRIVATE starbloom_sound benchmark::benchmark)
  starbloom_target_options(bench_sound)
endif()
