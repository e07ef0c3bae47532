// SPDX-License-Identifier: GPL-2.0-or-later
// Drills inside the whole program: from the set-up through the main menu into a drill and out
// again, every screen handing over through the dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "tests/drills/drill_fixture.h"

namespace zorbley::test {
namespace {

class WholeGame : public DrillGame {
 protected:
  // Runs the program from its start until the script runs out.
  void runProgram() { EXPECT_THROW(runScreens(game, Screen{startGame}), headless::ScriptEnded); }
  // Set-up of Ann and Bob in colour, then a two-player addition game of one question each, both
  // answered 0 (always wrong: every sum is at least 2), up to the results.
  void pairGameToResults() {
    h.keys.type("Y").line("2").line("Ann").line("Bob");
    h.keys.type("A").type("A").line("1").line("0").line("0");
    h.keys.press(keys::kEnter);
  }
};

TEST_F(WholeGame, NoMoreGamesLeadsToTheMenuWithoutItsGreeting) {
  pairGameToResults();
  h.keys.type("N");
  runProgram();

  EXPECT_EQ(trimmedRow(h, 2), "");
  EXPECT_EQ(trimmedRow(h, 4), atColumn(20, "Would you like to :"));
  EXPECT_EQ(game.session.currentPlayerName, "Bob");
  EXPECT_EQ(game.session.questionNumber, 0);
  EXPECT_EQ(game.session.player1.percentile, 0);
}

TEST_F(WholeGame, SamePairAgainGreetsThePair) {
  pairGameToResults();
  h.keys.type("Y").type("Y");
  runProgram();
  EXPECT_EQ(trimmedRow(h, 4), atColumn(13, "O.K. Ann and Bob, what would you like to do?"));
  EXPECT_EQ(game.session.currentPlayer, 0);
  EXPECT_EQ(game.session.namesEntered, 0);
}

TEST_F(WholeGame, NextGameOfTheSamePairStartsWithPlayerOne) {
  pairGameToResults();
  h.keys.type("Y").type("Y");
  // Bob had the last turn, but Ann answers first; the script ends at Bob's answer entry.
  h.keys.type("A").type("A").line("1").line("7");
  runProgram();
  EXPECT_EQ(game.session.currentPlayer, 2);
  EXPECT_EQ(game.session.player1.lastAnswer, 7);
  EXPECT_EQ(trimmedRow(h, 6), atColumn(24, "Bob"));
  EXPECT_EQ(h.row(8, 24, 30), "This is question number  1  of");
}

TEST_F(WholeGame, NewPlayersGoBackToTheSetUp) {
  pairGameToResults();
  h.keys.type("y").type("n");
  runProgram();
  EXPECT_EQ(trimmedRow(h, 10), atColumn(23, "How many will be playing  1 or 2  ?"));
}

TEST_F(WholeGame, OnePlayerLeavesTheDrillWithM) {
  h.keys.type("Y").line("1").line("Ann").type("a").type("M");
  runProgram();
  EXPECT_EQ(trimmedRow(h, 2), atColumn(20, "O.K. Ann, what would you like to do?"));
}

TEST_F(WholeGame, LongNamesPushTheLevelHeadingToTheNextRow) {
  const std::string heading = ", I need to know how easy or hard you want your questions!";
  for (const std::string name : {"Thirteenchars", "Fourteenchars!"}) {
    SCOPED_TRACE(name);
    onePlayer(name);
    playDrill();
    const bool fits = name.size() <= 13;
    EXPECT_EQ(trimmedRow(h, 2), atColumn(10, fits ? name + heading : name));
    if (!fits) {
      EXPECT_EQ(trimmedRow(h, 3), heading);
    }
  }
}

}  // namespace
}  // namespace zorbley::test
