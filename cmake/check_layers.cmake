# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every #include "..." in the sources points down the layers: a folder may include
# its own headers and those of the folders its row below names, nothing else. console/ and the
# game's folders may include, in angle brackets, only the C++ standard library's headers.
#   cmake -DSOURCE=<source folder> -P cmake/check_layers.cmake
# The sources are the files git tracks when SOURCE is the top of its own git work tree;
# otherwise (a tarball, the package build's copy in build/deb/, which sits inside the outer
# repository) the files under SOURCE, leaving out every build folder: any folder holding a
# CMakeCache.txt, whatever its name, and build/ itself.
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

# The layers that are plain C++: in angle brackets they include the standard library only.
set(ZORBLEY_STANDARD_ONLY console game drills info session)
set(ZORBLEY_STANDARD_HEADERS
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution expected filesystem format forward_list fstream functional
  future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
  map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
  ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)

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

# The sources: what git tracks, when SOURCE is the top of a git work tree of its own.
set(sources "")
set(from_git NO)
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} rev-parse --show-toplevel WORKING_DIRECTORY "${SOURCE}"
    OUTPUT_VARIABLE top RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${SOURCE}" real_source)
  if(status EQUAL 0 AND EXISTS "${top}")
    file(REAL_PATH "${top}" top)
  endif()
  if(status EQUAL 0 AND top STREQUAL real_source)
    execute_process(COMMAND ${GIT} -c core.quotePath=false ls-files -- "*.h" "*.cpp" "*.hpp" "*.cc"
      WORKING_DIRECTORY "${SOURCE}" OUTPUT_VARIABLE listed RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "git ls-files failed in ${SOURCE}")
    endif()
    string(REPLACE "\n" ";" listed "${listed}")
    foreach(file IN LISTS listed)
      if(file AND EXISTS "${SOURCE}/${file}")  # a file deleted but not yet committed is gone
        list(APPEND sources "${file}")
      endif()
    endforeach()
    set(from_git YES)
  endif()
endif()

# Otherwise every source under SOURCE, leaving out the folders that hold a CMakeCache.txt.
function(zorbley_walk folder)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE}" "${SOURCE}/${folder}*")
  foreach(entry IN LISTS entries)
    get_filename_component(name "${entry}" NAME)
    if(IS_DIRECTORY "${SOURCE}/${entry}")
      if(NOT name MATCHES "^\\." AND NOT EXISTS "${SOURCE}/${entry}/CMakeCache.txt"
          AND NOT entry STREQUAL "build")
        zorbley_walk("${entry}/")
      endif()
    elseif(name MATCHES "\\.(h|cpp|hpp|cc)$")
      list(APPEND found "${entry}")
    endif()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()
if(NOT from_git)
  set(found "")
  zorbley_walk("")
  set(sources "${found}")
endif()

set(failures 0)
foreach(file IN LISTS sources)
  # debian/ holds the packaging only; compat/ stands in for the standard library.
  if(file MATCHES "^(debian|node_modules|compat)/")
    continue()
  endif()
  zorbley_layer_of("${file}" from)
  if(NOT from IN_LIST known)
    message(SEND_ERROR "${file}: folder '${from}' is in no layer of cmake/check_layers.cmake")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  if(from IN_LIST ZORBLEY_STANDARD_ONLY)
    file(STRINGS "${SOURCE}/${file}" system_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS system_includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" header "${line}")
      if(NOT header IN_LIST ZORBLEY_STANDARD_HEADERS)
        message(SEND_ERROR "${file}: includes <${header}>, but ${from} may include only the "
          "C++ standard library in angle brackets (the platform is reached through console/)")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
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
if(from_git)
  message(STATUS "includes point down in ${checked} files (those git tracks)")
else()
  message(STATUS "includes point down in ${checked} files (outside the build folders)")
endif()
