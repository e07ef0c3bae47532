// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a two-player game: the results of both players, the verdict whose rule holds first,
// the colours, and the questions that decide what comes next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/colours.h"
#include "tests/drills/drill_fixture.h"

namespace zorbley::test {
namespace {

using namespace colour;

// A two-player game played through the drill (PairGame) up to its end.
using EndOfPairGame = PairGame;

// The results screen, reached by playing the drill.
struct VerdictCase {
  // Becomes the last part of the test's name through the generator lambda, so it must be unique in
  // the suite and hold letters, digits and underscores only.
  const char* name;
  // The turns alternate, so with four of them Ann answers the first and third, Bob the second and
  // fourth. Each turn holds whether the answer is right and how many seconds it takes.
  std::vector<Answer> turns;  // player 1, player 2, ...
  // The rows a verdict can be written on. All three are compared for every case, so a verdict that
  // also turned up on a second row would fail.
  std::string row12, row19, row20;
};

class Verdicts : public PairGame, public ::testing::WithParamInterface<VerdictCase> {};

// Plays the scripted drill until it hands over to finishPairGame, then runs that one screen
// directly. The exception thrown when the script runs dry leaves the display as the player would
// see it, and the rows are read after the catch.
TEST_P(Verdicts, FirstRuleThatHoldsIsWritten) {
  const VerdictCase& c = GetParam();
  script(c.turns);
  const Screen end = playDrill();
  // Fatal, because the rows below mean something only if the drill really led to the results
  // screen.
  ASSERT_EQ(end.run, finishPairGame);
  try {
    finishPairGame(game, end);  // the script ends at "PRESS ENTER TO CONTINUE"
    // Reached only if finishPairGame returns. FAIL also leaves the test, so the rows are not
    // compared after that.
    FAIL() << "the results screen did not wait for a key";
  } catch (const headless::ScriptEnded&) {
  }
  EXPECT_EQ(trimmedRow(h, 12), c.row12);
  EXPECT_EQ(trimmedRow(h, 19), c.row19);
  EXPECT_EQ(trimmedRow(h, 20), c.row20);
  EXPECT_EQ(trimmedRow(h, 22), atColumn(29, "PRESS ENTER TO CONTINUE"));
}

// Stands for a row with nothing on it: trimmedRow drops trailing blanks, so a blank row compares
// equal to an empty string.
const std::string kNone;

// Twelve cases cover eight verdicts. Ann's verdicts stand on row 12 and Bob's on row 20; a tie
// fills 12 and 19, and no winner fills 12 and 20. NoWinner shows why order counts: points are
// level at 0 and Ann is faster, yet the time rule must not name her. In
// TieOnTickSumsMadeDifferently Ann's 3 + 5 and Bob's 4 + 4 ticks both make 8, while in
// OneTickDecides 7 against 8 is enough for Ann to win. More right answers in equal time counts as
// "most correct", not as the outright winner.
INSTANTIATE_TEST_SUITE_P(
    EightRules, Verdicts,
    ::testing::Values(
        VerdictCase{"NoWinner",
                    {{false, 0}, {false, 3}},
                    atColumn(29, "NO WINNER THIS GAME !!"),
                    kNone,
                    atColumn(29, "NO WINNER THIS GAME !!")},
        VerdictCase{"Tie",
                    {{true, 0}, {true, 0}, {false, 0}, {false, 0}},
                    atColumn(25, "THIS IS A TIE GAME - TRY AGAIN"),
                    atColumn(25, "THIS IS A TIE GAME - TRY AGAIN"),
                    kNone},
        // Each answer takes a whole number of clock ticks, begun at different points of a
        // tick: the same count of ticks is the same time, however the answers add up.
        VerdictCase{"TieOnEqualTickCounts",
                    {{true, 3 * kSecondsPerTick}, {true, 3 * kSecondsPerTick}},
                    atColumn(25, "THIS IS A TIE GAME - TRY AGAIN"),
                    atColumn(25, "THIS IS A TIE GAME - TRY AGAIN"),
                    kNone},
        VerdictCase{"TieOnTickSumsMadeDifferently",
                    {{true, 3 * kSecondsPerTick},
                     {true, 4 * kSecondsPerTick},
                     {false, 5 * kSecondsPerTick},
                     {false, 4 * kSecondsPerTick}},
                    atColumn(25, "THIS IS A TIE GAME - TRY AGAIN"),
                    atColumn(25, "THIS IS A TIE GAME - TRY AGAIN"),
                    kNone},
        VerdictCase{"OneTickDecides",
                    {{true, 7 * kSecondsPerTick}, {true, 8 * kSecondsPerTick}},
                    atColumn(19, "POINTS ARE TIED - Ann WINS WITH LESS TIME"),
                    kNone,
                    kNone},
        VerdictCase{"TiedPointsPlayer1Faster",
                    {{true, 0}, {true, 2}},
                    atColumn(19, "POINTS ARE TIED - Ann WINS WITH LESS TIME"),
                    kNone,
                    kNone},
        VerdictCase{"TiedPointsPlayer2Faster",
                    {{true, 2}, {true, 0}},
                    kNone,
                    kNone,
                    atColumn(19, "POINTS ARE TIED - Bob WINS WITH LESS TIME")},
        VerdictCase{"Player1MoreRightAndFaster",
                    {{true, 0}, {false, 2}},
                    atColumn(31, "Ann IS THE WINNER"),
                    kNone,
                    kNone},
        VerdictCase{"Player2MoreRightAndFaster",
                    {{false, 2}, {true, 0}},
                    kNone,
                    kNone,
                    atColumn(31, "Bob IS THE WINNER")},
        VerdictCase{"Player1MoreRightButSlower",
                    {{true, 2}, {false, 0}},
                    atColumn(20, "Ann WINS WITH THE MOST CORRECT ANSWERS"),
                    kNone,
                    kNone},
        VerdictCase{"Player1MoreRightInTheSameTime",
                    {{true, 0}, {false, 0}},
                    atColumn(20, "Ann WINS WITH THE MOST CORRECT ANSWERS"),
                    kNone,
                    kNone},
        VerdictCase{"Player2MoreRightButSlower",
                    {{false, 0}, {true, 2}},
                    kNone,
                    kNone,
                    atColumn(20, "Bob WINS WITH THE MOST CORRECT ANSWERS")}),
    [](const ::testing::TestParamInfo<VerdictCase>& param) { return param.param.name; });

// Four turns give two questions each: Ann has 2 of 2 right, which rates 100, and Bob 1 of 2, which
// rates 50. Ann also has the smaller total time, so the plain winner's line is expected on row 12.
TEST_F(EndOfPairGame, ResultsScreenShowsBothBlocksWithSixDecimals) {
  script({{true, 1}, {false, 2}, {true, 1}, {true, 3}});
  const Screen end = playDrill();
  try {
    finishPairGame(game, end);
  } catch (const headless::ScriptEnded&) {
  }
  const Session& s = game.session;
  EXPECT_EQ(s.player1.percentile, 100);
  EXPECT_EQ(s.player2.percentile, 50);
  EXPECT_EQ(trimmedRow(h, 6), atColumn(20, "Ann, You got  2  out of a possible  2"));
  // Ann's one second twice and Bob's two and three, from where each question showed: 18 + 18 = 36
  // ticks (1.977318 s) and 37 + 54 = 91 ticks (4.998220 s).
  EXPECT_EQ(trimmedRow(h, 8), atColumn(20, "Your total time is     1.977318 seconds"));
  EXPECT_EQ(trimmedRow(h, 10), atColumn(28, "You rate 100.0 percentile"));
  EXPECT_EQ(trimmedRow(h, 14), atColumn(20, "Bob, You got  1  out of a possible  2"));
  EXPECT_EQ(trimmedRow(h, 16), atColumn(20, "Your total time is     4.998220 seconds"));
  EXPECT_EQ(trimmedRow(h, 18), atColumn(28, "You rate  50.0 percentile"));
  // Read by position, since this checks how the number is laid out: the label ends in column 37,
  // the 1 stands in column 43, the point in 44, the decimals in 45 to 50, and " seconds" starts in
  // 51.
  EXPECT_EQ(h.row(8, 44, 1), ".");  // five places, the point, six places
  EXPECT_EQ(h.row(8, 51, 8), " seconds");

  EXPECT_EQ(trimmedRow(h, 12), atColumn(31, "Ann IS THE WINNER"));
  EXPECT_EQ(h.attributeAt(12, 31), attributeOf(kBlinkingYellow, kBlue));
  EXPECT_EQ(h.attributeAt(22, 29), attributeOf(kLightCyan, kBlue));
  // The end tune follows the last turn's wrong or right tune.
  ASSERT_GE(h.tone.notes().size(), 5u);
  // The size check before this also keeps back() from being called on an empty list.
  EXPECT_EQ(h.tone.notes().back().frequency, 635);
}

// Fills in the session by hand instead of playing a drill. Ann gets one right answer and Bob one
// second of time, so she leads on both counts and her verdict starts at row 12, column 31, where
// the attribute is read.
TEST_F(EndOfPairGame, PlainModeVerdictColours) {
  twoPlayers("Ann", "Bob", "N");
  // The screen works out the percentile from the right answers and this count, so it has to be set
  // when no drill has run.
  game.session.questionCount = 1;
  game.session.player1.correct = 1;
  game.session.player2.totalTime = 1;
  try {
    finishPairGame(game, Screen{finishPairGame});
  } catch (const headless::ScriptEnded&) {
  }
  EXPECT_EQ(h.attributeAt(12, 31), attributeOf(kBlinkingBrightWhite, kBlack));
  EXPECT_EQ(h.attributeAt(22, 29), attributeOf(kBrightWhite, kBlack));
}

// The ways out of a finished game.
struct WayOut {
  const char* name;
  const char* keys;  // after the key of "PRESS ENTER TO CONTINUE"
  Screen::Run next;
  // Compared only when the next screen is the main menu; in the other cases the value is not
  // looked at.
  MenuEntry entry;
  // The test starts this at 2 and namesEntered at 3, so a way out that leaves the session alone
  // shows 2 and 3, and one that resets it shows 0 and 0.
  double currentPlayer;
  double namesEntered;
  bool totalsZeroed;
};

class WaysOut : public PairGame, public ::testing::WithParamInterface<WayOut> {};

// Starts from totals no zeroing would leave behind, answers the questions in one go and checks
// both the screen returned and what is left in the session.
TEST_P(WaysOut, AnswersDecideTheNextScreen) {
  const WayOut& w = GetParam();
  Session& s = game.session;
  s.questionCount = 2;
  s.questionNumber = 2;
  s.currentPlayer = 2;
  s.namesEntered = 3;
  // The order is correct, totalTime, percentile, lastAnswer. The percentile starts at 0, so the
  // 100 expected later must have been worked out by finishPairGame: 2 right out of 2.
  s.player1 = {2, 5.5, 0, 7};
  s.player2 = {1, 4.5, 0, 8};
  s.solo.correct = 9;
  h.keys.press(keys::kEnter).type(w.keys);

  const Screen next = finishPairGame(game, Screen{finishPairGame});
  // Shows that the keys the questions do not accept were read and passed over. A screen that
  // wanted more keys would instead throw ScriptEnded out of the test and fail it.
  EXPECT_TRUE(h.keys.exhausted());
  EXPECT_EQ(next.run, w.next);
  if (w.next == runMainMenu) {
    EXPECT_EQ(next.entry, w.entry);
  }
  EXPECT_EQ(s.currentPlayer, w.currentPlayer);
  EXPECT_EQ(s.namesEntered, w.namesEntered);
  EXPECT_EQ(s.player1.correct, w.totalsZeroed ? 0 : 2);
  // The one-player total is zeroed along with the pair's when the same pair plays again, and
  // otherwise kept.
  EXPECT_EQ(s.solo.correct, w.totalsZeroed ? 0 : 9);
  EXPECT_EQ(s.player1.percentile, w.totalsZeroed ? 0 : 100);  // kept until the next zeroing
  // The other ways out must hand over a blank screen; changePlayers is left out of this check.
  if (w.next != changePlayers) {
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(trimmedRow(h, r), "") << "row " << r;
  }
}

// N to the first question goes to the menu. Y brings up the second, where Y keeps the pair and N
// leads to new players. In "Y?y" the ? is passed over at the second question, and in "xN" the x at
// the first.
INSTANTIATE_TEST_SUITE_P(
    ThreeWays, WaysOut,
    ::testing::Values(
        WayOut{"NoMoreGames", "xN", runMainMenu, MenuEntry::WithoutGreeting, 2, 3, false},
        WayOut{"NoMoreGamesLowerCase", "n", runMainMenu, MenuEntry::WithoutGreeting, 2, 3, false},
        WayOut{"SamePairAgain", "Y?y", greetPair, MenuEntry::Full, 0, 0, true},
        WayOut{"SamePairAgainUpperCase", "yY", greetPair, MenuEntry::Full, 0, 0, true},
        WayOut{"NewPlayers", "y5N", changePlayers, MenuEntry::Full, 2, 3, false},
        WayOut{"NewPlayersLowerCase", "Yn", changePlayers, MenuEntry::Full, 2, 3, false}),
    [](const ::testing::TestParamInfo<WayOut>& param) { return param.param.name; });

// Cuts the script short at each question in turn, so the question is still on the display when the
// exception arrives. The second call runs the screen again from its start and therefore needs its
// own Enter.
TEST_F(EndOfPairGame, PlayAgainQuestionsNameThePair) {
  game.session.questionCount = 1;
  h.keys.press(keys::kEnter);
  EXPECT_THROW(finishPairGame(game, Screen{finishPairGame}), headless::ScriptEnded);
  EXPECT_EQ(trimmedRow(h, 12), atColumn(24, "Do you wish to play another game ?"));

  h.keys.press(keys::kEnter).type("Y");
  EXPECT_THROW(finishPairGame(game, Screen{finishPairGame}), headless::ScriptEnded);
  EXPECT_EQ(trimmedRow(h, 12), atColumn(20, "Will Ann and Bob be playing again ?"));
}

}  // namespace
}  // namespace zorbley::test
