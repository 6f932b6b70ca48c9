# Emitter controls and the settings panel, part of the window layer.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EmitterReadout.cpp ${CMAKE_CURRENT_LIST_DIR}/EmitterReadout.h
  ${CMAKE_CURRENT_LIST_DIR}/EmitterSlider.cpp ${CMAKE_CURRENT_LIST_DIR}/EmitterSlider.h
  ${CMAKE_CURRENT_LIST_DIR}/EmitterSliders.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsPanel.h
  ${PROJECT_SOURCE_DIR}/resources/ui/SettingsPanel.ui
)
