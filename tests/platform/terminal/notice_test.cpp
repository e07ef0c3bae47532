// SPDX-License-Identifier: GPL-2.0-or-later
// The notice shown while the terminal is smaller than the screen.
#include "platform/terminal/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorbley::terminal {
namespace {

// Checks that the notice fits the size it is given: broken at spaces where it can be, inside a
// word where it must be, and cut off when the rows run out. The arguments are rows, then columns,
// while the text names columns first.
TEST(TooSmallNotice, WrapsAtWordsToTheWidth) {
  const std::vector<std::string> wide = tooSmallNotice(24, 80);
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[0], "Zorbley needs a terminal of at least 80 x 25.");
  EXPECT_EQ(wide[1], "This one is 80 x 24.");
  EXPECT_EQ(wide[2], "Please make it larger.");

  const std::vector<std::string> narrow = tooSmallNotice(10, 40);
  std::string all;
  for (const std::string& line : narrow) {
    EXPECT_LE(line.size(), 40u) << line;
    all += (all.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(all,
            "Zorbley needs a terminal of at least 80 x 25. This one is 40 x 10. Please make "
            "it larger.");
  // This line has 36 characters and " 80" would still fit in 40, but the size "80 x 25." is kept
  // whole and moves down.
  EXPECT_EQ(narrow[0], "Zorbley needs a terminal of at least");
  EXPECT_EQ(narrow[1], "80 x 25.");

  const std::vector<std::string> tiny = tooSmallNotice(3, 5);
  ASSERT_EQ(tiny.size(), 3u);
  // The 7 letters of the first word exceed 5 columns, so it is split 5 + 2.
  EXPECT_EQ(tiny[0], "Zorbl");
  EXPECT_EQ(tiny[1], "ey");
  EXPECT_EQ(tooSmallNotice(1, 1), std::vector<std::string>{"Z"});
}

}  // namespace
}  // namespace zorbley::terminal
