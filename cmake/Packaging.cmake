# The Debian package (cpack -G DEB, or scripts/package.sh): everything `cmake --install` puts
# under /usr, the copyright file and compressed changelog Debian policy asks for, stripped
# binaries and dependencies computed from the binaries by dpkg-shlibdeps.
include(GNUInstallDirs)
set(STARBLOOM_MAINTAINER "Starbloom maintainers <maintainers@starbloom.example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/starbloom)
set(_doc_out ${PROJECT_BINARY_DIR}/doc)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/copyright.in ${_doc_out}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${_doc_out}/changelog @ONLY)
# Policy: changelog.gz compressed with gzip -9n (no name, no time stamp, so builds repeat).
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${_doc_out}/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9n -c ${_doc_out}/changelog > ${_doc_out}/changelog.gz
                   DEPENDS ${_doc_out}/changelog VERBATIM)
add_custom_target(starbloom_doc ALL DEPENDS ${_doc_out}/changelog.gz)
install(FILES ${_doc_out}/copyright ${_doc_out}/changelog.gz DESTINATION ${_doc_dir}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Manual pages, compressed as policy asks: the program's is written by hand, the render
# command's is made from its --help, so that it never falls behind the options.
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/starbloom.1.in ${_doc_out}/starbloom.1 @ONLY)
find_program(HELP2MAN_PROGRAM help2man REQUIRED)
add_custom_command(OUTPUT ${_doc_out}/starbloom.1.gz
                   COMMAND ${GZIP_PROGRAM} -9n -c ${_doc_out}/starbloom.1 > ${_doc_out}/starbloom.1.gz
                   DEPENDS ${_doc_out}/starbloom.1 VERBATIM)
add_custom_command(OUTPUT ${_doc_out}/starbloom-render.1.gz
                   COMMAND ${HELP2MAN_PROGRAM} --no-info
                           --name "render the fireworks display offline, frame by frame"
                           --output ${_doc_out}/starbloom-render.1 $<TARGET_FILE:starbloom-render>
                   COMMAND ${GZIP_PROGRAM} -9n -f ${_doc_out}/starbloom-render.1
                   DEPENDS starbloom-render VERBATIM)
add_custom_target(starbloom_man ALL DEPENDS ${_doc_out}/starbloom.1.gz ${_doc_out}/starbloom-render.1.gz)
install(FILES ${_doc_out}/starbloom.1.gz ${_doc_out}/starbloom-render.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME starbloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Starbloom")
set(CPACK_PACKAGE_CONTACT "${STARBLOOM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live fireworks display with pictures and movies")
# The extended description under the summary; CPack indents its lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Starbloom shows a live fireworks display on a black stage: rockets rise,
shed sparks, burst and leave glitter behind. Fourteen sliders tune the
display; it saves still pictures and records H.264 movies of it.

starbloom-render renders the display offline, frame by frame, at any size
and rate, as movies or PNG sequences.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STARBLOOM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${STARBLOOM_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads these as plugins, which dpkg-shlibdeps cannot see: the X11 and Wayland platforms,
# the SVG icons and the TIFF picture format.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, libqt6svg6, qt6-image-formats-plugins")
# Files in /usr are root's, directories 0755, whatever the build tree's umask was.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
