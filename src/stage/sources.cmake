target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClipView.cpp ${CMAKE_CURRENT_LIST_DIR}/ClipView.h
  ${CMAKE_CURRENT_LIST_DIR}/CenterClipView.cpp ${CMAKE_CURRENT_LIST_DIR}/CenterClipView.h
  ${CMAKE_CURRENT_LIST_DIR}/SideClipview.cpp ${CMAKE_CURRENT_LIST_DIR}/SideClipview.h
  ${CMAKE_CURRENT_LIST_DIR}/StageSize.cpp ${CMAKE_CURRENT_LIST_DIR}/StageSize.h
)
