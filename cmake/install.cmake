# SPDX-License-Identifier: GPL-2.0-or-later
# Installation: cmake --install <build> [--prefix DIR], DESTDIR honoured.
#
#   <bindir>/zorbley                        the program (bin/; the Debian package uses games/)
#   <libdir>/zorbley/zorbley-sdl.so         the SDL module: sound and the window
#   <mandir>/man6/zorbley.6                 the manual page
#   <docdir>/README.md, COPYING
#   <datadir>/applications/zorbley.desktop  the desktop entry (starts the window)
#   <datadir>/metainfo/io.github.zorbley.zorbley.metainfo.xml   for software centres
#   <datadir>/icons/hicolor/*/apps/zorbley.*
#
# debian/ splits these between the packages zorbley and zorbley-sdl; `make uninstall` removes
# what install_manifest.txt lists, and the folders this installation made that are left empty
# (install_folders.txt; cmake/uninstall.cmake).
include(GNUInstallDirs)

# Before anything is put in place: the folders the installation is about to make, written to
# install_folders.txt beside install_manifest.txt (without DESTDIR, as the manifest). An
# installation over an earlier one keeps the earlier one's folders that are still there.
set(ZORBLEY_INSTALL_FOLDERS ${CMAKE_INSTALL_BINDIR} ${ZORBLEY_SDL_MODULE_INSTALL_DIR}
  ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_DATADIR}/applications
  ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB ZORBLEY_ICON_FOLDERS LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/share
  ${PROJECT_SOURCE_DIR}/share/icons/hicolor/*/apps)
list(TRANSFORM ZORBLEY_ICON_FOLDERS PREPEND ${CMAKE_INSTALL_DATADIR}/)
list(APPEND ZORBLEY_INSTALL_FOLDERS ${ZORBLEY_ICON_FOLDERS})
install(CODE "
  set(new_folders \"\")
  set(record \"${PROJECT_BINARY_DIR}/install_folders.txt\")
  if(EXISTS \"\${record}\")
    file(STRINGS \"\${record}\" earlier)
    foreach(folder IN LISTS earlier)
      if(IS_DIRECTORY \"\$ENV{DESTDIR}\${folder}\")
        list(APPEND new_folders \"\${folder}\")
      endif()
    endforeach()
  endif()
  foreach(folder IN ITEMS ${ZORBLEY_INSTALL_FOLDERS})
    if(NOT IS_ABSOLUTE \"\${folder}\")
      set(folder \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    endif()
    while(NOT EXISTS \"\$ENV{DESTDIR}\${folder}\")
      list(APPEND new_folders \"\${folder}\")
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES new_folders)
  list(JOIN new_folders \"\\n\" new_folders)
  file(WRITE \"\${record}\" \"\${new_folders}\")
")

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
install(FILES ${PROJECT_SOURCE_DIR}/share/metainfo/io.github.zorbley.zorbley.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
