# SPDX-License-Identifier: GPL-2.0-or-later
# Installation: cmake --install <build> [--prefix DIR], DESTDIR honoured.
#
#   <bindir>/zorbley                        the program (bin/; the Debian package uses games/)
#   <libdir>/zorbley/zorbley-sdl.so         the SDL module: sound and the window
#   <mandir>/man6/zorbley.6                 the manual page
#   <docdir>/README.md, COPYING
#   <datadir>/applications/zorbley.desktop  the desktop entry (starts the window)
#   <datadir>/icons/hicolor/*/apps/zorbley.*
#
# debian/ splits these between the packages zorbley and zorbley-sdl; `make uninstall` removes
# what install_manifest.txt lists (cmake/uninstall.cmake).
include(GNUInstallDirs)

# The manual page carries the version in its footer.
set(ZORBLEY_MANUAL_PAGE ${PROJECT_BINARY_DIR}/doc/zorbley.6)
configure_file(${PROJECT_SOURCE_DIR}/doc/zorbley.6 ${ZORBLEY_MANUAL_PAGE} @ONLY)

install(TARGETS zorbley RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Loaded by the program from its bindir's ../<libdir>/zorbley (platform/CMakeLists.txt).
install(TARGETS zorbley_sdl LIBRARY DESTINATION ${ZORBLEY_SDL_MODULE_INSTALL_DIR})
install(FILES ${ZORBLEY_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/COPYING
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The desktop entry and the icons (drawn by scripts/make-icons.py).
install(FILES ${PROJECT_SOURCE_DIR}/share/applications/zorbley.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
