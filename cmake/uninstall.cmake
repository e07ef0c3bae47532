# SPDX-License-Identifier: GPL-2.0-or-later
# Removes what `cmake --install` put in place, as listed in the build's install_manifest.txt,
# then the folders that installation made (install_folders.txt beside the manifest) once they
# are empty, the deepest first. Folders that were there before stay. DESTDIR, as for the
# installation, is put before every path.
#   [DESTDIR=dir] cmake -DMANIFEST=<build>/install_manifest.txt -P cmake/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} is missing: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  set(file "$ENV{DESTDIR}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
cmake_path(GET MANIFEST PARENT_PATH build)
set(folders "")
if(EXISTS "${build}/install_folders.txt")
  file(STRINGS "${build}/install_folders.txt" folders)
endif()
# The deepest first: a folder's subfolders go before it.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  set(folder "$ENV{DESTDIR}${folder}")
  file(GLOB left LIST_DIRECTORIES true "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}/")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
