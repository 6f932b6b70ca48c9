# The sprite generator: not part of the application, run by hand to refresh
# resources/images/tspark.png (make_sprite <path>).
if(NOT TARGET make_sprite)
  add_executable(make_sprite ${CMAKE_CURRENT_LIST_DIR}/make_sprite.cpp)
  target_link_libraries(make_sprite PRIVATE Qt6::Gui)
  starbloom_target_options(make_sprite)
endif()
