# Offline footage: render-only throughput and the whole command end to end.
if(TARGET starbloom_render)
  add_executable(bench_render
    ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/particles/FireworksTree.cpp
  )
  target_include_directories(bench_render PRIVATE ${PROJECT_SOURCE_DIR}/tests/particles
                                                 ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_render PRIVATE
    STARBLOOM_RENDER_EXE="$<TARGET_FILE:starbloom-render>")
  add_dependencies(bench_render starbloom-render)
  target_link_libraries(bench_render PRIVATE starbloom_render benchmark::benchmark)
  starbloom_target_options(bench_render)
endif()
