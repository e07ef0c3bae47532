# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every #include "..." in the tree points down the layers: a folder may include its
# own headers and those of the folders its row below names, nothing else.
#   cmake -DSOURCE=<repository> -P cmake/check_layers.cmake
# doc/architecture.md draws the same table; change both together.

# Folder, then the folders it may include (besides itself). Under platform/ each subfolder is a
# layer of its own; platform itself means the files directly in platform/.
set(ZORBLEY_LAYERS
  "console:"
  "game:console"
  "drills:console,game"
  "info:console,game"
  "session:console,game,drills,info"
  "platform/clock:console"
  "platform/render:console"
  "platform/headless:console"
  "platform/audio:console,platform/clock"
  "platform/terminal:console,platform/clock,platform/render"
  "platform/window:console,platform/clock,platform/render"
  "platform/web:console,platform/clock,platform/render,platform/audio"
  "platform/windows:console,platform/clock,platform/render,platform/audio,platform/terminal"
  "platform:console,platform/clock,platform/audio,platform/terminal,platform/window"
  "app:*"
  "tests:*"
  "bench:*"
  "fuzz:*")

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE)
  get_filename_component(SOURCE "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# The layer of a path relative to the repository: platform/<sub> for platform's subfolders,
# otherwise the first folder.
function(zorbley_layer_of path out)
  string(REPLACE "/" ";" parts "${path}")
  list(LENGTH parts count)
  list(GET parts 0 first)
  if(first STREQUAL "platform" AND count GREATER 2)
    list(GET parts 1 second)
    set(${out} "platform/${second}" PARENT_SCOPE)
  else()
    set(${out} "${first}" PARENT_SCOPE)
  endif()
endfunction()

foreach(row IN LISTS ZORBLEY_LAYERS)
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 layer)
  list(LENGTH row fields)
  set(allowed "")
  if(fields GREATER 1)
    list(GET row 1 allowed)
    string(REPLACE "," ";" allowed "${allowed}")
  endif()
  set(ALLOWED_${layer} "${layer};${allowed}")
  list(APPEND known "${layer}")
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE}"
  "${SOURCE}/*.h" "${SOURCE}/*.cpp" "${SOURCE}/*.hpp" "${SOURCE}/*.cc")
set(failures 0)
foreach(file IN LISTS sources)
  if(file MATCHES "^(build|obj-[^/]*|debian|node_modules|compat)/")
    continue()
  endif()
  zorbley_layer_of("${file}" from)
  if(NOT from IN_LIST known)
    message(SEND_ERROR "${file}: folder '${from}' is in no layer of cmake/check_layers.cmake")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  file(STRINGS "${SOURCE}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      message(SEND_ERROR "${file}: include \"${header}\" by its path from the repository's top")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    if("*" IN_LIST ALLOWED_${from})
      continue()
    endif()
    zorbley_layer_of("${header}" to)
    if(NOT to IN_LIST ALLOWED_${from})
      message(SEND_ERROR "${file}: includes ${header}, but ${from} may not include ${to}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) point the wrong way")
endif()
list(LENGTH sources checked)
message(STATUS "includes point down in ${checked} files")
