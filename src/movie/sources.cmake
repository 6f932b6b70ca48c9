# Movie export: the movie dialog, the progress sheet and the recording.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FadeInRamp.cpp ${CMAKE_CURRENT_LIST_DIR}/FadeInRamp.h
  ${CMAKE_CURRENT_LIST_DIR}/MovieController.cpp ${CMAKE_CURRENT_LIST_DIR}/MovieController.h
  ${CMAKE_CURRENT_LIST_DIR}/MovieDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/MovieDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/MovieProgress.cpp ${CMAKE_CURRENT_LIST_DIR}/MovieProgress.h
  ${CMAKE_CURRENT_LIST_DIR}/MovieRecorder.cpp ${CMAKE_CURRENT_LIST_DIR}/MovieRecorder.h
  ${CMAKE_CURRENT_LIST_DIR}/MovieSavePanel.cpp ${CMAKE_CURRENT_LIST_DIR}/MovieSavePanel.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordingRenderer.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordingRenderer.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordingSource.h
  ${PROJECT_SOURCE_DIR}/resources/ui/MovieDialog.ui
  ${PROJECT_SOURCE_DIR}/resources/ui/MovieProgress.ui
)
# The recording steps its copy of the simulation as the render command steps its footage.
target_link_libraries(starbloom_windows PUBLIC starbloom_render)
