# Installation and the Debian package.
#
#   cmake --install <build> [--prefix DIR]      (DESTDIR honoured)
#   cpack --config <build>/CPackConfig.cmake    (writes zorbley_<version>_<arch>.deb)
#
# The version in the package, in the manual page and in `zorbley --version` all come from the
# project() version.

include(GNUInstallDirs)

# The manual page carries the version in its footer.
set(ZORBLEY_MANUAL_PAGE ${PROJECT_BINARY_DIR}/doc/zorbley.6)
configure_file(${PROJECT_SOURCE_DIR}/doc/zorbley.6 ${ZORBLEY_MANUAL_PAGE} @ONLY)

install(TARGETS zorbley RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The sound card and the window: the SDL module, loaded by the program from <libdir>/zorbley.
# dpkg-shlibdeps reads it too, so the package still depends on SDL2.
if(TARGET zorbley_sdl)
  install(TARGETS zorbley_sdl LIBRARY DESTINATION ${ZORBLEY_SDL_MODULE_INSTALL_DIR})
endif()
install(FILES ${ZORBLEY_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorbley)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zorbley Software Works")
set(CPACK_PACKAGE_CONTACT "Zorbley Software Works <software@zorbley.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arithmetic practice game for one or two players")
# The extended description, wrapped as Debian's tools show it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Zorbley asks timed questions in addition, subtraction, multiplication\n"
  "and division, at twelve levels from one-digit numbers up to five-digit\n"
  "ones, in games of 1 to 100 questions. A right answer is greeted with a\n"
  "happy tune, a wrong one with a sad tune and the correct answer. At the\n"
  "end it reports the right answers, the total time and a percentile of\n"
  "accuracy; two players answer in turn and the game names the winner.\n"
  ".\n"
  "It runs in a terminal of at least 80 x 25 characters, in colour or\n"
  "plain, and plays its tunes through the sound card, or silently with the\n"
  "same timings where there is none.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: from the shared libraries the installed binary really links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
