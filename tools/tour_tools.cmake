# Generators of the tour's resources, not part of the application; run by hand (README):
#   make_dropbox <path>            resources/images/dropboxImage.png
#   make_tour_pictures <folder>    resources/images/Screenshot_001.png ... Screenshot_013.png
if(NOT TARGET make_dropbox)
  add_executable(make_dropbox ${CMAKE_CURRENT_LIST_DIR}/make_dropbox.cpp)
  target_link_libraries(make_dropbox PRIVATE Qt6::Gui)
  set_target_properties(make_dropbox PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
  starbloom_target_options(make_dropbox)
endif()
if(NOT TARGET make_tour_pictures)
  add_executable(make_tour_pictures ${CMAKE_CURRENT_LIST_DIR}/make_tour_pictures.cpp)
  target_link_libraries(make_tour_pictures PRIVATE starbloom_shell)
  set_target_properties(make_tour_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
  starbloom_target_options(make_tour_pictures)
endif()
