# The quick tour and the emitter guide, part of the window layer, with their pictures and the
# fonts of the pages and of the page counter.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GuideController.cpp ${CMAKE_CURRENT_LIST_DIR}/GuideController.h
  ${CMAKE_CURRENT_LIST_DIR}/GuideWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/GuideWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/IntroductionWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/IntroductionWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/PageCounter.cpp ${CMAKE_CURRENT_LIST_DIR}/PageCounter.h
  ${CMAKE_CURRENT_LIST_DIR}/TourController.cpp ${CMAKE_CURRENT_LIST_DIR}/TourController.h
  ${PROJECT_SOURCE_DIR}/resources/ui/GuideWindow.ui
  ${PROJECT_SOURCE_DIR}/resources/ui/IntroductionWindow.ui
)

# The tour's page face, built in so that every page fits whichever fonts are installed.
set(_page_font ${PROJECT_SOURCE_DIR}/resources/fonts/LiberationSans-Regular.ttf)
# "Univercity" is the resource name of the counter's font; the file keeps its own name beside
# its licence.
set(_tour_font ${PROJECT_SOURCE_DIR}/resources/fonts/LeagueSpartan-Bold.otf)
set_source_files_properties(${_tour_font} PROPERTIES QT_RESOURCE_ALIAS fonts/Univercity.otf)
file(GLOB _tour_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/images/Screenshot_*.png)
qt_add_resources(starbloom_windows starbloom_tour
  PREFIX / BASE ${PROJECT_SOURCE_DIR}/resources
  FILES ${_tour_font} ${_page_font} ${_tour_pictures} ${PROJECT_SOURCE_DIR}/resources/images/dropboxImage.png)

include(${PROJECT_SOURCE_DIR}/tools/tour_tools.cmake)
