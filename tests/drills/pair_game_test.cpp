// SPDX-License-Identifier: GPL-2.0-or-later
// Two-player games in the drills: turns under one question number, crediting, the level menu
// and the way out (the end of the game is tested in tests/session/end_of_game_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/drills/drill_fixture.h"

namespace zorbley::test {
namespace {

TEST_F(PairGame, PlayersTakeTurnsUnderTheSameQuestionNumber) {
  twoPlayers("Sam", "Sam");  // alike names: the turn goes by number
  game.session.solo.correct = 4;
  game.session.solo.totalTime = 50;
  script({{true, 1}, {false, 2}, {true, 3}, {false, 4}, {true, 5}, {false, 6}});

  Screen screen = runDrill(game, Screen{runDrill, MenuEntry::Full, &AdditionRules});
  const std::vector<double> players{1, 2, 1, 2, 1, 2};
  const std::vector<std::string> numbers{" 1 ", " 1 ", " 2 ", " 2 ", " 3 ", " 3 "};
  for (std::size_t turn = 0; turn < players.size(); ++turn) {
    SCOPED_TRACE(turn);
    ASSERT_EQ(screen.run, playPairTurn);
    ASSERT_EQ(screen.drill, &AdditionRules);
    screen = screen.run(game, screen);
    // The answered question is still on the screen after the pause.
    EXPECT_EQ(game.session.currentPlayer, players[turn]);
    EXPECT_EQ(trimmedRow(h, 6), atColumn(24, "Sam"));
    EXPECT_EQ(h.row(8, 24, 34), "This is question number " + numbers[turn] + " of  3 ");
  }
  EXPECT_EQ(screen.run, finishPairGame);

  const Session& s = game.session;
  EXPECT_EQ(s.player1.correct, 3);
  EXPECT_EQ(s.player2.correct, 0);
  EXPECT_NEAR(secondsOf(s.player1.totalTime), 1 + 3 + 5, 3 * kSecondsPerTick);
  EXPECT_NEAR(secondsOf(s.player2.totalTime), 2 + 4 + 6, 3 * kSecondsPerTick);
  EXPECT_EQ(s.solo.correct, 4);
  EXPECT_EQ(s.solo.totalTime, 50);
  EXPECT_EQ(notesAt(2500), 4u * 6u);  // four chirp phrases a turn
}

TEST_F(PairGame, AnswersAreStoredAsEachPlayersLastAnswer) {
  h.keys.type("A").line("1");
  const Operands first = answer('A', {true, 0});
  const Operands second = answer('A', {false, 0});
  playDrill();
  EXPECT_EQ(game.session.player1.lastAnswer, first.first + first.second);
  EXPECT_EQ(game.session.player2.lastAnswer, second.first + second.second + 1);
}

TEST_F(PairGame, WrongAnswerNamesThePlayerWhoseTurnItWas) {
  script({{true, 0}, {false, 0}});
  Screen screen = runDrill(game, Screen{runDrill, MenuEntry::Full, &AdditionRules});
  screen = screen.run(game, screen);
  screen = screen.run(game, screen);
  EXPECT_EQ(trimmedRow(h, 19), atColumn(22, "Sorry Bob ...That answer is incorrect."));
  EXPECT_EQ(screen.run, finishPairGame);
}

TEST_F(PairGame, LevelMenuHasNoNameInItsHeadingAndThePromptShowsTheCurrentName) {
  game.session.currentPlayerName = "Zed";
  playDrill();
  EXPECT_EQ(trimmedRow(h, 2),
            atColumn(12, "I need to know how easy or hard you want your questions!"));
  EXPECT_EQ(h.attributeAt(2, 12), 7);  // no colour change for two players
  EXPECT_EQ(trimmedRow(h, 20),
            atColumn(5, "Now Zed, pick a letter A - L to do the ADDITION of your CHOICE"));
}

TEST_F(PairGame, MLeavesForTheFullMainMenu) {
  h.keys.type("m");
  const Screen next = playDrill();
  EXPECT_EQ(next.run, runMainMenu);
  EXPECT_EQ(next.entry, MenuEntry::Full);
}

}  // namespace
}  // namespace zorbley::test
