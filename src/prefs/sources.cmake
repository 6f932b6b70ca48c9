# The export folder and the File Open command, part of the window layer.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UserFolders.cpp ${CMAKE_CURRENT_LIST_DIR}/UserFolders.h
  ${CMAKE_CURRENT_LIST_DIR}/ExportFolder.cpp ${CMAKE_CURRENT_LIST_DIR}/ExportFolder.h
  ${CMAKE_CURRENT_LIST_DIR}/FilePanel.cpp ${CMAKE_CURRENT_LIST_DIR}/FilePanel.h
  ${CMAKE_CURRENT_LIST_DIR}/OpenCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/OpenCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/OpenPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/OpenPanel.h
)
# The preferences window.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PreferencesWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/PreferencesWindow.h
  ${PROJECT_SOURCE_DIR}/resources/ui/PreferencesWindow.ui
)
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PreferencesController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreferencesController.h
)
