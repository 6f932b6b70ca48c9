# The application shell's menus, toolbar and control titles, with the strings and icons they show.
target_sources(starbloom_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp ${CMAKE_CURRENT_LIST_DIR}/AboutBox.h
  ${CMAKE_CURRENT_LIST_DIR}/ColorWell.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorWell.h
  ${CMAKE_CURRENT_LIST_DIR}/ControlTitles.cpp ${CMAKE_CURRENT_LIST_DIR}/ControlTitles.h
  ${CMAKE_CURRENT_LIST_DIR}/EditHistory.cpp ${CMAKE_CURRENT_LIST_DIR}/EditHistory.h
  ${CMAKE_CURRENT_LIST_DIR}/HelpAddresses.cpp ${CMAKE_CURRENT_LIST_DIR}/HelpAddresses.h
  ${CMAKE_CURRENT_LIST_DIR}/HelpLinks.cpp ${CMAKE_CURRENT_LIST_DIR}/HelpLinks.h
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MenuController.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuController.h
  ${CMAKE_CURRENT_LIST_DIR}/SegmentedControl.cpp ${CMAKE_CURRENT_LIST_DIR}/SegmentedControl.h
  ${CMAKE_CURRENT_LIST_DIR}/Strings.cpp ${CMAKE_CURRENT_LIST_DIR}/Strings.h
  ${CMAKE_CURRENT_LIST_DIR}/ToolbarController.cpp ${CMAKE_CURRENT_LIST_DIR}/ToolbarController.h
)

# Every strings file goes into one id-based translation, embedded at :/strings/starbloom.qm.
file(GLOB _strings_ts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/strings/*.ts)
set(_strings_dir ${CMAKE_CURRENT_BINARY_DIR}/strings)
set(_strings_qm ${_strings_dir}/starbloom.qm)
add_custom_command(
  OUTPUT ${_strings_qm}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_strings_dir}
  COMMAND Qt6::lrelease -idbased -silent ${_strings_ts} -qm ${_strings_qm}
  DEPENDS ${_strings_ts}
  COMMENT "Compiling the strings files"
  VERBATIM)
# Qt's own dialogs in the program's spelling (an ordinary, not id-based, translation).
set(_qt_spelling_ts ${PROJECT_SOURCE_DIR}/resources/strings/qt/qtbase_en_GB.ts)
set(_qt_spelling_qm ${_strings_dir}/qtbase_en_GB.qm)
add_custom_command(
  OUTPUT ${_qt_spelling_qm}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_strings_dir}
  COMMAND Qt6::lrelease -silent ${_qt_spelling_ts} -qm ${_qt_spelling_qm}
  DEPENDS ${_qt_spelling_ts}
  COMMENT "Compiling the spelling of Qt's dialogs"
  VERBATIM)
qt_add_resources(starbloom_windows starbloom_strings
  PREFIX /strings BASE ${_strings_dir} FILES ${_strings_qm} ${_qt_spelling_qm})

file(GLOB _icons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/*.svg)
qt_add_resources(starbloom_windows starbloom_icons
  PREFIX /icons BASE ${PROJECT_SOURCE_DIR}/resources/icons FILES ${_icons})

# The user guide read inside the program, at :/help/index.html.
file(GLOB _guide_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/*)
qt_add_resources(starbloom_windows starbloom_help
  PREFIX /help BASE ${PROJECT_SOURCE_DIR}/resources/help FILES ${_guide_pages})
