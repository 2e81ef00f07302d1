# What `make install` and the Debian package install, and the package itself.
include(GNUInstallDirs)
set(ZANTIRO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS zantiro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also loses the sections the program never
# reads, as Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zantiro\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${ZANTIRO_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZANTIRO_ICON_48} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES ${ZANTIRO_ICON_256} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The menu's launcher, and the desktop entry that names it by its installed
# path: the entry is written at install time, for the prefix of that install.
set(ZANTIRO_MENU_DIR ${CMAKE_INSTALL_LIBEXECDIR}/zantiro)
install(PROGRAMS ${ZANTIRO_PACKAGING_DIR}/zantiro-menu DESTINATION ${ZANTIRO_MENU_DIR})
install(CODE "
  set(ZANTIRO_MENU \"\${CMAKE_INSTALL_PREFIX}/${ZANTIRO_MENU_DIR}/zantiro-menu\")
  configure_file(\"${CMAKE_SOURCE_DIR}/data/zantiro.desktop.in\" \"${CMAKE_BINARY_DIR}/zantiro.desktop\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/zantiro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(FILES README.md ${ZANTIRO_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README shows these pictures.
install(FILES docs/mouse-session.png docs/construction.png docs/construction-end.png docs/classroom.png docs/web-page.png
  docs/drag.gif
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# make package: a Debian package of the files above.
set(ZANTIRO_MAINTAINER "zantiro packager <zantiro@localhost.invalid>"
  CACHE STRING "Maintainer field of the Debian package and its changelog; the packager sets it")
set(ZANTIRO_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package's version")
set(ZANTIRO_DEBIAN_VERSION ${PROJECT_VERSION}-${ZANTIRO_DEBIAN_REVISION})

# The package's changelog, compressed as Debian installs them.
set(ZANTIRO_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.Debian)
configure_file(${ZANTIRO_PACKAGING_DIR}/changelog.in ${ZANTIRO_CHANGELOG} @ONLY)
add_custom_command(
  OUTPUT ${ZANTIRO_CHANGELOG}.gz
  COMMAND gzip -9 -n -f -k ${ZANTIRO_CHANGELOG}
  DEPENDS ${ZANTIRO_CHANGELOG}
  COMMENT "Compressing the package's changelog")
add_custom_target(zantiro_changelog ALL DEPENDS ${ZANTIRO_CHANGELOG}.gz)
# The changelog and lintian's overrides belong to the Debian package alone
# (packaging/build-deb turns this on), not to make install.
option(ZANTIRO_DEBIAN_PACKAGE "Install the Debian package's own files (changelog, lintian overrides)" OFF)
if(ZANTIRO_DEBIAN_PACKAGE)
  install(FILES ${ZANTIRO_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${ZANTIRO_PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME zantiro)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zantiro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZANTIRO_DEBIAN_REVISION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZANTIRO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the libraries' packages with the lower bounds dpkg-shlibdeps gives.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menu entry runs the program in a terminal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS x-terminal-emulator)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find, draw and classify the conic through five points")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "zantiro finds the conic section through five points of the plane, draws it
with a ruler construction (a line turning about a fixed point, intersected
with lines through the given points), names its kind (parabola, ellipse,
hyperbola) and gives its equation with six normalised coefficients.

The points are placed with the mouse in a window, or typed at the terminal;
in mouse mode any point can then be moved and the new conic is drawn over
the old ones in the next colour. Every conic is appended to a report file.
All texts of the program are Portuguese, without accents.")
include(CPack)
