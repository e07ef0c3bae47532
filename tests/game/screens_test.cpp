// SPDX-License-Identifier: GPL-2.0-or-later
// The hand-over of screens: runScreens runs each screen with the very Screen that named it, on a
// stack that stays where it is however many screens follow one another, until a screen names
// none.
#include "game/screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "drills/drill_engine.h"
#include "tests/support/deadline.h"
#include "tests/support/game_run.h"

namespace zorbley {
namespace {

using test::GameRun;

// What each screen of the chain below was handed.
std::vector<Screen> handed;

Screen lastScreen(Game&, const Screen& self) {
  handed.push_back(self);
  return Screen{};
}

Screen middleScreen(Game&, const Screen& self) {
  handed.push_back(self);
  return Screen{lastScreen, MenuEntry::Full, &DivisionRules};
}

Screen firstScreen(Game&, const Screen& self) {
  handed.push_back(self);
  return Screen{middleScreen, MenuEntry::WithoutGreeting, nullptr};
}

TEST(RunScreens, RunsEachScreenWithTheScreenThatNamedItUntilOneNamesNone) {
  handed.clear();
  GameRun run;
  run.from(Screen{firstScreen, MenuEntry::AfterPairGreeting, &AdditionRules});
  EXPECT_TRUE(run.sessionEnded);
  ASSERT_EQ(handed.size(), 3u);
  EXPECT_EQ(handed[0].run, firstScreen);
  EXPECT_EQ(handed[0].entry, MenuEntry::AfterPairGreeting);
  EXPECT_EQ(handed[0].drill, &AdditionRules);
  EXPECT_EQ(handed[1].run, middleScreen);
  EXPECT_EQ(handed[1].entry, MenuEntry::WithoutGreeting);
  EXPECT_EQ(handed[1].drill, nullptr);
  EXPECT_EQ(handed[2].run, lastScreen);
  EXPECT_EQ(handed[2].entry, MenuEntry::Full);
  EXPECT_EQ(handed[2].drill, &DivisionRules);
}

// A screen that names itself again until the session's question number reaches the count, and
// notes how deep in the stack it ran each time.
constexpr double kHandOvers = 100000;
std::uintptr_t lowest = 0;
std::uintptr_t highest = 0;

Screen againScreen(Game& game, const Screen& self) {
  char probe = 0;
  const auto depth = reinterpret_cast<std::uintptr_t>(&probe);
  if (game.session.questionNumber == 0) lowest = highest = depth;
  lowest = std::min(lowest, depth);
  highest = std::max(highest, depth);
  game.session.questionNumber += 1;
  return game.session.questionNumber < kHandOvers ? self : Screen{};
}

TEST(RunScreens, AHundredThousandHandOversRunAtOneDepth) {
  const test::Deadline deadline;
  GameRun run;
  run.from(Screen{againScreen});
  EXPECT_EQ(run.game.session.questionNumber, kHandOvers);
  EXPECT_EQ(highest - lowest, 0u) << "a screen ran deeper than the one before it";
}

}  // namespace
}  // namespace zorbley
