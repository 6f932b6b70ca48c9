# Desktop integration: the desktop file, the AppStream metadata, the icon in the hicolor theme
# and the offline user guide, installed so that the program appears in the desktop's menus. The
# user guide is also copied beside the executable, where a build tree's program finds it.
include(GNUInstallDirs)
set(_desktop_src ${CMAKE_CURRENT_LIST_DIR})
set(_desktop_out ${PROJECT_BINARY_DIR}/desktop)
set(STARBLOOM_DESKTOP_FILE ${_desktop_out}/${STARBLOOM_APP_ID}.desktop)
set(STARBLOOM_METAINFO_FILE ${_desktop_out}/${STARBLOOM_APP_ID}.metainfo.xml)
configure_file(${_desktop_src}/starbloom.desktop.in ${STARBLOOM_DESKTOP_FILE} @ONLY)
configure_file(${_desktop_src}/starbloom.metainfo.xml.in ${STARBLOOM_METAINFO_FILE} @ONLY)

file(GLOB _guide_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/*)
foreach(_file IN LISTS _guide_files)
  get_filename_component(_name ${_file} NAME)
  configure_file(${_file} ${PROJECT_BINARY_DIR}/bin/help/${_name} COPYONLY)
endforeach()

install(FILES ${STARBLOOM_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${STARBLOOM_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/starbloom.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${STARBLOOM_APP_ID}.svg)
install(FILES ${_desktop_src}/starbloom-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${STARBLOOM_APP_ID}.png)
install(FILES ${_guide_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/starbloom/help)
include(${PROJECT_SOURCE_DIR}/tools/make_icon.cmake)
