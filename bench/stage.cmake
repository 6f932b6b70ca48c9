# Frame pacing of the stage on a real display (run under Xvfb by scripts/measure-cpu.sh).
if(STARBLOOM_BUILD_APP)
  add_executable(bench_stage_pacing
    ${CMAKE_CURRENT_LIST_DIR}/stage_pacing.cpp
    ${PROJECT_SOURCE_DIR}/tests/particles/FireworksTree.cpp
  )
  target_include_directories(bench_stage_pacing PRIVATE ${PROJECT_SOURCE_DIR}/tests/particles
                                                        ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_stage_pacing PRIVATE starbloom_shell)
  starbloom_target_options(bench_stage_pacing)
endif()

# The window system's floor without a toolkit: Xlib and MIT-SHM (scripts/measure-cpu.sh).
find_package(X11 REQUIRED COMPONENTS Xext)
add_executable(bench_xshm_floor ${CMAKE_CURRENT_LIST_DIR}/xshm_floor.cpp)
target_link_libraries(bench_xshm_floor PRIVATE X11::X11 X11::Xext)
starbloom_target_options(bench_xshm_floor)
