# Printing: the stage picture on one page, through Qt's print dialog.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StagePrinter.cpp ${CMAKE_CURRENT_LIST_DIR}/StagePrinter.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintController.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintController.h
)
target_link_libraries(starbloom_windows PUBLIC Qt6::PrintSupport)
