# The window layer (one library target) and the starbloom executable.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/ui)

configure_file(${CMAKE_CURRENT_LIST_DIR}/starbloom_version.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/starbloom_version.h @ONLY)

add_library(starbloom_windows STATIC
  app/AppDelegate.cpp app/AppDelegate.h
  app/Application.cpp app/Application.h
  app/MainWindow.cpp app/MainWindow.h
  app/WindowFrames.cpp app/WindowFrames.h
  emitter/FireworksController.cpp emitter/FireworksController.h
  stage/StageView.cpp stage/StageView.h
  ${PROJECT_SOURCE_DIR}/resources/ui/MainWindow.ui
  ${PROJECT_SOURCE_DIR}/resources/starbloom.qrc
)
include(app/shell.cmake)
foreach(_folder IN ITEMS state emitter stage picture movie prefs tour views print)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${_folder}/sources.cmake)
    include(${_folder}/sources.cmake)
  endif()
endforeach()
# The generated ui_*.h headers are public so that widget tests can reach the outlets.
target_include_directories(starbloom_windows PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                    ${CMAKE_CURRENT_BINARY_DIR}/generated
                                                    ${CMAKE_CURRENT_BINARY_DIR}/starbloom_windows_autogen/include)
target_link_libraries(starbloom_windows PUBLIC starbloom_particles starbloom_store Qt6::Widgets)
if(TARGET starbloom_media)
  target_link_libraries(starbloom_windows PUBLIC starbloom_media)
endif()
starbloom_target_options(starbloom_windows)

add_executable(starbloom app/main.cpp)
set_target_properties(starbloom PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
target_link_libraries(starbloom PRIVATE starbloom_windows)
starbloom_target_options(starbloom)
install(TARGETS starbloom RUNTIME DESTINATION bin)
include(${PROJECT_SOURCE_DIR}/resources/desktop/install.cmake)
