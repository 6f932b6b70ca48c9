# Picture export: the picture command, the stage snapshot and the picture export dialog.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExportDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/ExportDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/PictureController.cpp ${CMAKE_CURRENT_LIST_DIR}/PictureController.h
  ${CMAKE_CURRENT_LIST_DIR}/PictureName.cpp ${CMAKE_CURRENT_LIST_DIR}/PictureName.h
  ${CMAKE_CURRENT_LIST_DIR}/PictureWriterQueue.cpp ${CMAKE_CURRENT_LIST_DIR}/PictureWriterQueue.h
  ${CMAKE_CURRENT_LIST_DIR}/StageSnapshot.cpp ${CMAKE_CURRENT_LIST_DIR}/StageSnapshot.h
  ${PROJECT_SOURCE_DIR}/resources/ui/ExportDialog.ui
)
