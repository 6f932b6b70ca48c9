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
