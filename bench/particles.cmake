# Particle engine benchmarks (and the sprite generator, which shares their Qt dependency).
include(${PROJECT_SOURCE_DIR}/tools/make_sprite.cmake)

add_executable(bench_particles
  ${CMAKE_CURRENT_LIST_DIR}/particles_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/particles/FireworksTree.cpp
)
target_include_directories(bench_particles PRIVATE ${PROJECT_SOURCE_DIR}/tests/particles
                                                   ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_particles PRIVATE
  STARBLOOM_TSPARK_PNG="${PROJECT_SOURCE_DIR}/resources/images/tspark.png")
target_link_libraries(bench_particles PRIVATE starbloom_particles benchmark::benchmark Qt6::Gui)
starbloom_target_options(bench_particles)

# Measures what soft highlights change between two renders of one frame (not timed).
add_executable(bench_highlights_compare ${CMAKE_CURRENT_LIST_DIR}/highlights_compare.cpp)
target_link_libraries(bench_highlights_compare PRIVATE starbloom_particles Qt6::Gui)
starbloom_target_options(bench_highlights_compare)

# Sixty frames on one thread and nothing else: instruction counts under callgrind.
add_executable(bench_render_frames
  ${CMAKE_CURRENT_LIST_DIR}/render_frames.cpp
  ${PROJECT_SOURCE_DIR}/tests/particles/FireworksTree.cpp
)
target_include_directories(bench_render_frames PRIVATE ${PROJECT_SOURCE_DIR}/tests/particles
                                                       ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_render_frames PRIVATE starbloom_particles)
starbloom_target_options(bench_render_frames)
