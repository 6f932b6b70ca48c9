# Generators of the tour's resources, not part of the application; run by hand (README):
#   make_dropbox <path>            resources/images/dropboxImage.png
#   make_tour_pictures <folder>    resources/images/Screenshot_001.png ... Screenshot_013.png
if(NOT TARGET make_dropbox)
  add_executable(make_dropbox ${CMAKE_CURRENT_LIST_DIR}/make_dropbox.cpp)
  target_link_libraries(make_dropbox PRIVATE Qt6::Gui)
  starbloom_target_options(make_dropbox)
endif()
