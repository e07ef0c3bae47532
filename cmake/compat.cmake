# SPDX-License-Identifier: GPL-2.0-or-later
# Puts compat/ first on the include path when the standard library lacks a part of C++20 that
# the game uses and compat/ stands in for: std::source_location (clang 14 over GCC 12's
# library, emscripten's libc++ 13), std::bit_cast and the floating-point std::from_chars and
# std::to_chars (libc++ 13). Each stand-in includes the library's own header and adds only what
# is missing, so one lacking part is enough to put the folder on the path.
include(CheckCXXSourceCompiles)

check_cxx_source_compiles([[
#include <source_location>
int main() { return static_cast<int>(std::source_location::current().line()) - __LINE__; }
]] ZORBLEY_HAVE_SOURCE_LOCATION)
check_cxx_source_compiles([[
#include <bit>
#include <cstdint>
int main() { return static_cast<int>(std::bit_cast<std::uint32_t>(0.0f)); }
]] ZORBLEY_HAVE_BIT_CAST)
check_cxx_source_compiles([[
#include <charconv>
int main() {
  char text[32];
  double value = 0;
  const auto written = std::to_chars(text, text + sizeof text, 0.5, std::chars_format::general);
  return std::from_chars(text, written.ptr, value).ec == std::errc{} ? 0 : 1;
}
]] ZORBLEY_HAVE_FLOATING_CHARCONV)

set(ZORBLEY_COMPAT_NEEDED "")
foreach(part SOURCE_LOCATION BIT_CAST FLOATING_CHARCONV)
  if(NOT ZORBLEY_HAVE_${part})
    list(APPEND ZORBLEY_COMPAT_NEEDED ${part})
  endif()
endforeach()
if(ZORBLEY_COMPAT_NEEDED)
  message(STATUS "The standard library lacks ${ZORBLEY_COMPAT_NEEDED}: using the stand-ins of compat/")
  include_directories(SYSTEM BEFORE ${PROJECT_SOURCE_DIR}/compat)
endif()
