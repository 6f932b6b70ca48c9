# The icon renderer: not part of the application, run by hand to refresh
# resources/desktop/starbloom-256.png after the SVG icon changed (make_icon <svg> <png> 256).
if(NOT TARGET make_icon)
  add_executable(make_icon EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/make_icon.cpp)
  target_link_libraries(make_icon PRIVATE Qt6::Gui)
  starbloom_target_options(make_icon)
endif()
