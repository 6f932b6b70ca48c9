# The shared application state and the small interfaces the controllers are handed.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppState.cpp ${CMAKE_CURRENT_LIST_DIR}/AppState.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogPlacement.cpp ${CMAKE_CURRENT_LIST_DIR}/DialogPlacement.h
  ${CMAKE_CURRENT_LIST_DIR}/Frame.cpp ${CMAKE_CURRENT_LIST_DIR}/Frame.h
  ${CMAKE_CURRENT_LIST_DIR}/GeneralOptions.h
  ${CMAKE_CURRENT_LIST_DIR}/ImageExportStatus.h
  ${CMAKE_CURRENT_LIST_DIR}/MenuStatus.h
  ${CMAKE_CURRENT_LIST_DIR}/ScreenBounds.cpp ${CMAKE_CURRENT_LIST_DIR}/ScreenBounds.h
  ${CMAKE_CURRENT_LIST_DIR}/StageMargins.h
)
