# Decorative views: gradient and plain backgrounds, rounded panels, the picture view and the
# drop target; part of the window layer.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BackView1.h
  ${CMAKE_CURRENT_LIST_DIR}/BackView2.h
  ${CMAKE_CURRENT_LIST_DIR}/BackView3.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView0.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView0.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView1.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView1.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView10.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView10.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView11.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView11.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView12.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView12.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView13.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView13.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView14.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView14.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView2.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView2.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView3.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView3.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView4.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView4.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundView5.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundView5.h
  ${CMAKE_CURRENT_LIST_DIR}/DisplayView.cpp ${CMAKE_CURRENT_LIST_DIR}/DisplayView.h
  ${CMAKE_CURRENT_LIST_DIR}/DropView.cpp ${CMAKE_CURRENT_LIST_DIR}/DropView.h
  ${CMAKE_CURRENT_LIST_DIR}/GradientView.cpp ${CMAKE_CURRENT_LIST_DIR}/GradientView.h
  ${CMAKE_CURRENT_LIST_DIR}/PlainBackgroundView.cpp ${CMAKE_CURRENT_LIST_DIR}/PlainBackgroundView.h
  ${CMAKE_CURRENT_LIST_DIR}/RoundedPanelView.cpp ${CMAKE_CURRENT_LIST_DIR}/RoundedPanelView.h
)
