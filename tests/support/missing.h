// SPDX-License-Identifier: GPL-2.0-or-later
// A test whose tool or file is missing: skipped on a developer's machine, failed under CI=true,
// where the project's own scripts install everything the tests need.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace zorbley::test {

inline bool underCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace zorbley::test

// Ends the test (or the helper it is used in) for a missing `what`: a skip, or a failure
// under CI=true.
#define ZORBLEY_SKIP_UNLESS_CI(what)                                \
  do {                                                              \
    if (::zorbley::test::underCi()) {                               \
      GTEST_FAIL() << (what) << " (CI=true: a missing tool fails)"; \
    }                                                               \
    GTEST_SKIP() << (what);                                         \
  } while (false)
