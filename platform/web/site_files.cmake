# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the site's service worker from its template: the list of every file of the site and a
# cache name taken from a hash of their names and contents, so that a new build replaces them.
#   cmake -DSITE=<site folder> -DTEMPLATE=<service-worker.js.in> -P site_files.cmake
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names service-worker.js)
list(SORT names)
set(listing "")
set(files "")
foreach(name ${names})
  if(IS_DIRECTORY ${SITE}/${name})
    continue()
  endif()
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND listing "${name} ${hash}\n")
  string(APPEND files "  '${name}',\n")
endforeach()
string(SHA256 site_hash "${listing}")
string(SUBSTRING ${site_hash} 0 16 ZORBLEY_SITE_HASH)
set(ZORBLEY_SITE_FILES "${files}")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
