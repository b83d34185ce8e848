# Installing the game the way Linux games are installed, and the Debian package made from that.
# Included from the top-level CMakeLists.txt after the targets are defined.
#
#   cmake --install BUILD --prefix /usr     the tree below
#   ./package.sh                            velkaron_<version>-1_<arch>.deb, through CPack
#
# bin/velkaron is the game as it always was: HiScore.tab in the working directory.
# bin/velkaron-launcher, which the menu entry starts, gives it $XDG_DATA_HOME/velkaron for that.

include(GNUInstallDirs)

set(VELKARON_APP_ID io.github.quenvoral.Velkaron)
set(VELKARON_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}")

install(TARGETS velkaron RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(PROGRAMS "${VELKARON_PACKAGING_DIR}/velkaron-launcher" DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${VELKARON_PACKAGING_DIR}/${VELKARON_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${VELKARON_PACKAGING_DIR}/${VELKARON_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# Drawn from the player ship by make_assets --icons; committed, so a build needs no tool run.
install(DIRECTORY "${VELKARON_PACKAGING_DIR}/icons/hicolor"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons"
        FILES_MATCHING PATTERN "${VELKARON_APP_ID}.png")
install(FILES "${VELKARON_PACKAGING_DIR}/velkaron.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# --- The Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkaron)
set(CPACK_PACKAGE_VENDOR Quenvoral)
set(VELKARON_MAINTAINER "Quenvoral <quenvoral@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${VELKARON_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vertically scrolling space shooter")
set(CPACK_PACKAGE_DESCRIPTION "Fly a lone ship in the lower part of the playfield and shoot the meteors,
light ships and gunships that come down from the top. Power pickups make the
gun fire faster, repair pickups take damage away, and the pace keeps rising
the longer you last. The ten best scores are kept with a date and a name.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/quenvoral/velkaron)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries (SDL2, SDL_mixer, SDL_ttf, fontconfig, ImGui, the C++ runtime) come from dpkg-shlibdeps;
# the fonts the texts are drawn in are looked up at run time, so they are named here. The HUD asks for
# "Arial", whose metric twin is Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-dejavu-core | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")

include(CPack)

# --- The installed tree, the menu entry and the launcher, checked in a real X server.
if(VELKARON_TESTS)
    add_test(NAME e2e_install
             COMMAND "${PROJECT_SOURCE_DIR}/tests/e2e_install.sh" "${CMAKE_BINARY_DIR}")
    set_tests_properties(e2e_install PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE LABELS e2e)

    # The committed icons against the drawing code that makes them.
    if(TARGET test_icons)
        target_sources(test_icons PRIVATE "${PROJECT_SOURCE_DIR}/tools/make_assets/Icons.cpp")
        target_include_directories(test_icons PRIVATE "${PROJECT_SOURCE_DIR}/tools/make_assets")
        target_compile_definitions(test_icons PRIVATE
                                   VELKARON_ICON_DIR="${VELKARON_PACKAGING_DIR}/icons/hicolor")
    endif()
endif()
