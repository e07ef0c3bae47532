# SPDX-License-Identifier: GPL-2.0-or-later
# zorbley_require(PREFIX MODULE DEBIAN_PACKAGE): the pkg-config module MODULE as the imported
# target PkgConfig::PREFIX, or a configure error that names the Debian package providing it.
find_package(PkgConfig)
if(NOT PKG_CONFIG_FOUND)
  message(FATAL_ERROR "pkg-config is missing: install Debian's pkg-config package (make deps)")
endif()
function(zorbley_require prefix module package)
  if(TARGET PkgConfig::${prefix})
    return()
  endif()
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "${module} is missing: install Debian's ${package} package (make deps)")
  endif()
endfunction()
