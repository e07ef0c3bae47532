// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up and player set-up, run from the first screen on scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_run.h"

namespace zorbley {
namespace {

using test::attributeOf;
using test::GameRun;

// Each test scripts keys on a fresh GameRun, runs the game until the keys run out, and then reads
// the screen, the colours and the session as they stand at that moment. The whole script must be
// queued before the run starts, so a test that looks at several stages makes one run for each,
// with a longer script each time. Most tests go through the colour question, the count question
// and the names to the menu. The last ones start at a later screen or call one screen function
// directly, with the session filled in by hand. Two parametrised suites cover the accepted and
// refused counts, and a third covers the colour answers.
constexpr std::uint8_t kPlain = attributeOf(15, 0);
// Foreground sits in the low four bits and background above them: (1 << 4) | 11 = 27 here, while
// white on black above is just 15.
constexpr std::uint8_t kCyanOnBlue = attributeOf(11, 1);
// The blanks at the end of these prompts count: they are compared with an untrimmed read of
// exactly the prompt's length, so dropping one also shortens the stretch of screen checked.
constexpr std::string_view kCountPrompt = "Type 1 or 2 , then press ENTER   ";
constexpr std::string_view kNamePrompt = "Type your First name then press ENTER  ";
constexpr std::string_view kPlayer1Prompt = "Player 1, type your First name then press ENTER  ";
constexpr std::string_view kPlayer2Prompt = "Player 2, type your First name then press ENTER  ";

TEST(StartGame, AsksForAColourMonitorInTheStartingColours) {
  GameRun run;
  // With no keys scripted, the run stops at the first request for a key, which leaves the colour
  // question on the screen.
  run.play();
  EXPECT_EQ(run.h.row(12, 26, 31), "   Do You Have A Color Monitor ");
  EXPECT_EQ(run.h.row(14, 32, 16), "Type  Y   or   N");
  EXPECT_EQ(run.row(11), "");
  EXPECT_EQ(run.row(13), "");
  // The text read from column 26 opens with three blanks, so column 29 holds the "D" of "Do".
  EXPECT_EQ(run.at(12, 29), attributeOf(7, 0));
  EXPECT_FALSE(run.h.io.console().keyLineShown());
  EXPECT_EQ(run.h.io.console().cursorRow(), 15);
  EXPECT_EQ(run.h.io.console().cursorColumn(), 1);
}

// The two flags are separate because there are three outcomes, not two: Y gives colour mode with
// highlighted choices, N gives neither, and another key such as 'x' leaves colour mode off but
// still highlights the choices.
struct ColourCase {
  char key;
  bool colourMode;
  bool highlighted;
};

// GoogleTest calls this to describe a failing case. The key is printed as its character code, so
// that Enter (13) and the space (32) stay readable.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << "key " << int{c.key}; }

class ColourAnswer : public ::testing::TestWithParam<ColourCase> {};

// Two runs are needed because the menu replaces the set-up screen: the first stops at the count
// question, the second goes on to the one-player menu.
TEST_P(ColourAnswer, SetsTheModeAndColoursOfSetUpAndMenu) {
  const ColourCase& c = GetParam();
  const std::uint8_t plainText = kPlain;
  {
    GameRun run;
    run.keys().press(keys::character(c.key));
    run.play();
    // The answer is stored exactly as typed, so 'y' stays lower case and the colour mode must
    // accept both forms.
    EXPECT_EQ(run.game.session.colourKey, std::string(1, c.key));
    EXPECT_EQ(run.game.session.colourMode(), c.colourMode);
    EXPECT_EQ(run.h.io.console().blackAndWhite(), !c.colourMode);
    EXPECT_EQ(run.h.io.console().borderColour(), c.colourMode ? 1 : 0);
    EXPECT_EQ(run.h.row(10, 23, 35), "How many will be playing  1 or 2  ?");
    EXPECT_EQ(run.h.row(12, 24, kCountPrompt.size()), kCountPrompt);
    const std::uint8_t setUp = c.colourMode ? kCyanOnBlue : plainText;
    EXPECT_EQ(run.at(10, 23), setUp);
    EXPECT_EQ(run.at(12, 24), setUp);
    // No text is written at the top left corner, so its colour shows what the clearing of the
    // screen used.
    EXPECT_EQ(run.at(1, 1), setUp) << "the screen is cleared in the set-up colours";
  }
  GameRun run;
  run.keys().press(keys::character(c.key)).line("1").line("Ann");
  run.play();
  // A fatal check, since the cell checks below mean nothing unless the menu is there. The 24
  // leading blanks put "[" in column 25, the letter in 26, "]" in 27 and the rest of the word from
  // 29.
  ASSERT_EQ(run.row(6), "                        [A] d d");
  EXPECT_EQ(run.at(2, 20), c.colourMode ? attributeOf(10, 1) : plainText) << "greeting";
  EXPECT_EQ(run.at(4, 20), c.colourMode ? attributeOf(10, 1) : plainText) << "Would you like to :";
  // The eight choices stand on every second row, from Add on 6 to License on 20.
  for (int r = 6; r <= 20; r += 2) {
    EXPECT_EQ(run.at(r, 25), c.highlighted ? attributeOf(6, 1) : plainText) << "[ on row " << r;
    EXPECT_EQ(run.at(r, 26), c.highlighted ? attributeOf(14, 1) : plainText) << "letter, row " << r;
    EXPECT_EQ(run.at(r, 27), c.highlighted ? attributeOf(6, 1) : plainText) << "] on row " << r;
    EXPECT_EQ(run.at(r, 29), c.highlighted ? attributeOf(14, 1) : plainText) << "word, row " << r;
  }
  // Outside colour mode the prompt stays in the last colour drawn: yellow on blue after
  // highlighted choice lines.
  const std::uint8_t prompt =
      c.colourMode ? attributeOf(15, 1) : (c.highlighted ? attributeOf(14, 1) : plainText);
  // Column 18 is the first letter of the name and column 22 the blank after its comma, so the
  // colour is checked both on the name and beyond it.
  EXPECT_EQ(run.at(22, 18), prompt);
  EXPECT_EQ(run.at(22, 22), prompt);
}

// Both cases of Y and N are covered, then four other keys that must all give the third outcome.
// Enter is among them: it does not stand for a default Y or N.
INSTANTIATE_TEST_SUITE_P(
    Keys, ColourAnswer,
    ::testing::Values(ColourCase{'Y', true, true}, ColourCase{'y', true, true},
                      ColourCase{'N', false, false}, ColourCase{'n', false, false},
                      ColourCase{'x', false, true}, ColourCase{'1', false, true},
                      ColourCase{' ', false, true}, ColourCase{'\r', false, true}));

TEST(StartGame, TwoPlayerPromptTakesTheColoursInForce) {
  struct Case {
    char key;
    std::uint8_t prompt;
  };
  // One key for each of the three outcomes; 'q' stands for any key other than Y and N.
  for (const Case& c : {Case{'Y', kCyanOnBlue}, Case{'N', kPlain}, Case{'q', attributeOf(14, 1)}}) {
    GameRun run;
    run.keys().press(keys::character(c.key)).line("2").line("Ann").line("Bob");
    run.play();
    EXPECT_EQ(run.row(22), "                  Type the First letter of your CHOICE") << c.key;
    // Column 19 is the "T" of "Type". With Y the pair's prompt is cyan on blue, unlike the
    // one-player prompt, which is white on blue.
    EXPECT_EQ(run.at(22, 19), c.prompt) << c.key;
    // With 'q' the greeting is plain although the prompt below is yellow on blue, because the
    // highlighted choice lines are drawn between the two.
    EXPECT_EQ(run.at(4, 13), c.key == 'Y' ? kCyanOnBlue : kPlain)
        << "the pair greeting is in the set-up colours, " << c.key;
  }
}

TEST(PlayerSetUp, OnePlayerIsGreetedAndAskedForAName) {
  GameRun run;
  run.keys().type("Y").line("1");
  run.play();
  EXPECT_EQ(run.rows(11, 5), (std::vector<std::string>{
                                 "",
                                 "                          Hello, my name is Zorbley",
                                 "",
                                 "                    Type your First name then press ENTER",
                                 "",
                             }));
  // The row comparison above drops trailing blanks, so the prompt is read again untrimmed to check
  // its full width.
  EXPECT_EQ(run.h.row(14, 21, kNamePrompt.size()), kNamePrompt);
  // Row 10 held the count question on the screen before.
  EXPECT_EQ(run.row(10), "") << "the screen was cleared";
  // The count is already stored while the name is still being asked for.
  EXPECT_EQ(run.game.session.playerCount, 1);
}

// The one-player menu of "Ann", rows 1 to 23.
const std::vector<std::string> kOnePlayerMenu = {
    "", "                   O.K. Ann, what would you like to do?",
    "", "                   Would you like to :",
    "", "                        [A] d d",
    "", "                        [S] u b t r a c t",
    "", "                        [M] u l t i p l y",
    "", "                        [D] i v i d e",
    "", "                        [C] h a n g e   P l a y e r   S t a t u s",
    "", "                        [E] n d   T h e   S e s s i o n",
    "", "                        [I] n f o r m a t i o n - Z o r b l e y   V e r  1.01",
    "", "                        [L] icense, Legal and Registration Information",
    "", "                 Ann, type the FIRST letter of your CHOICE",
    "",
};

TEST(PlayerSetUp, OnePlayerMenu) {
  GameRun run;
  run.keys().type("Y").line("1").line("Ann");
  run.play();
  EXPECT_EQ(run.game.session.currentPlayerName, "Ann");
  EXPECT_EQ(run.rows(1, 23), kOnePlayerMenu);
  // The 42 columns take in the blank after "CHOICE", which the trimmed rows cannot show.
  EXPECT_EQ(run.h.row(22, 18, 42), "Ann, type the FIRST letter of your CHOICE ");
}

// Three runs stop at three points: before the first name, before the second, and at the menu.
TEST(PlayerSetUp, TwoPlayersEnterTheirNamesAndAreGreetedTogether) {
  GameRun first;
  first.keys().type("Y").line("2");
  first.play();
  EXPECT_EQ(first.h.row(12, 27, 25), "Hello, my name is Zorbley");
  EXPECT_EQ(first.h.row(14, 16, kPlayer1Prompt.size()), kPlayer1Prompt);

  GameRun second;
  second.keys().type("Y").line("2").line("Ann");
  second.play();
  EXPECT_EQ(second.row(12), "") << "cleared after player 1";
  EXPECT_EQ(second.h.row(14, 16, kPlayer2Prompt.size()), kPlayer2Prompt);

  GameRun run;
  run.keys().type("Y").line("2").line("Ann").line("Bob");
  run.play();
  const Session& s = run.game.session;
  EXPECT_EQ(s.player1Name, "Ann");
  EXPECT_EQ(s.player2Name, "Bob");
  EXPECT_EQ(s.playerCount, 2);
  // This counts completed pair entries, not names: two names typed give 1.
  EXPECT_EQ(s.namesEntered, 1);
  // Zero with an empty current name means that no turn has begun yet.
  EXPECT_EQ(s.currentPlayer, 0);
  EXPECT_EQ(s.currentPlayerName, "");
  // The pair's greeting stands on row 4, where the one-player menu has "Would you like to :", and
  // the choices start on row 6 in both.
  EXPECT_EQ(run.rows(1, 7), (std::vector<std::string>{
                                "",
                                "",
                                "",
                                "            O.K. Ann and Bob, what would you like to do?",
                                "",
                                "                        [A] d d",
                                "",
                            }));
  EXPECT_EQ(run.row(22), "                  Type the First letter of your CHOICE");
}

// Empty names are accepted, not asked for again. The fixed text around them stays, which leaves
// two blanks before "and" and one before the comma.
TEST(PlayerSetUp, EmptyPairNamesRunTheGreetingTogether) {
  GameRun run;
  run.keys().type("Y").line("2").line("").line("");
  run.play();
  EXPECT_EQ(run.row(4), "            O.K.  and , what would you like to do?");
}

// Leading blanks are dropped and a comma ends the name, so "   Ann, the first" gives "Ann".
// Quotation marks keep a comma inside the name and are not stored themselves.
TEST(PlayerSetUp, NamesAreTextItems) {
  GameRun run;
  run.keys().type("n").line("2").line("   Ann, the first").line("\"Bob, Jr.\"");
  run.play();
  EXPECT_EQ(run.game.session.player1Name, "Ann");
  EXPECT_EQ(run.game.session.player2Name, "Bob, Jr.");
}

// At the first set-up only 1 and 2 go on; the question comes back on a cleared screen.
class FirstCount : public ::testing::TestWithParam<std::string> {};

TEST_P(FirstCount, AsksAgain) {
  GameRun run;
  run.keys().type("Y").line(GetParam());
  run.play();
  EXPECT_EQ(run.row(10), "                      How many will be playing  1 or 2  ?");
  EXPECT_EQ(run.row(12), "                       Type 1 or 2 , then press ENTER");
  EXPECT_EQ(run.row(13), "") << "what was typed is gone";
  // A refused number must not be left in the session.
  EXPECT_EQ(run.game.session.playerCount, 0);
  // The 2 stands for the Y and the Enter that ends the line: "1.5" makes 5 keys. The whole line is
  // taken before the question returns.
  EXPECT_EQ(run.h.keys.delivered(), 2 + GetParam().size());
}

// "1.5" and "3" are refused here, although a later set-up accepts both.
INSTANTIATE_TEST_SUITE_P(Refused, FirstCount,
                         ::testing::Values("0", "-1", "3", "1.5", "", "word", "  ", "-2", "99"));

// The number at the start of the line decides, and the words after it are ignored.
TEST(PlayerSetUp, ALineBeginningWithTwoCountsAsTwo) {
  GameRun run;
  run.keys().type("Y").line("2 of us, please");
  run.play();
  EXPECT_EQ(run.game.session.playerCount, 2);
  EXPECT_EQ(run.h.row(14, 16, 8), "Player 1");
}

TEST(PlayerSetUp, RefusedCountsAreFollowedByAGoodOne) {
  GameRun run;
  run.keys().type("Y").line("3").line("0").line("").line("1").line("Ann");
  run.play();
  EXPECT_EQ(run.game.session.playerCount, 1);
  EXPECT_EQ(run.row(2), "                   O.K. Ann, what would you like to do?");
}

// A later set-up keeps the count chosen before for any number of 1 or more.
struct LaterCase {
  std::string firstCount;
  std::string laterLine;
  // The later line alone decides when it is 1 or 2. Another number of at least 1 keeps the earlier
  // count, and anything below 1, or an empty line, brings the question back.
  enum Expect { AsksAgain, OnePlayerName, PairNames } expect;
};

// The marks around the line make an empty one visible in a failure message.
void PrintTo(const LaterCase& c, std::ostream* os) {
  *os << c.firstCount << " then \u2039" << c.laterLine << "\u203a";
}

class LaterCount : public ::testing::TestWithParam<LaterCase> {};

TEST_P(LaterCount, GoesOnOrAsksAgain) {
  const LaterCase& c = GetParam();
  GameRun run;
  run.keys().type("Y").line(c.firstCount);
  // The names must match the count. With one too few, the "C" meant for the menu would be typed
  // into a name instead.
  if (c.firstCount == "1") {
    run.keys().line("Ann");
  } else {
    run.keys().line("Ann").line("Bob");
  }
  run.keys().type("C").line(c.laterLine);
  run.play();
  switch (c.expect) {
    case LaterCase::AsksAgain:
      EXPECT_EQ(run.h.row(12, 24, kCountPrompt.size()), kCountPrompt);
      EXPECT_EQ(run.row(10), "                      How many will be playing  1 or 2  ?");
      break;
    case LaterCase::OnePlayerName:
      EXPECT_EQ(run.h.row(12, 27, 25), "Hello, my name is Zorbley") << "every one-player set-up";
      EXPECT_EQ(run.h.row(14, 21, kNamePrompt.size()), kNamePrompt);
      break;
    case LaterCase::PairNames:
      EXPECT_EQ(run.h.row(14, 16, kPlayer1Prompt.size()), kPlayer1Prompt);
      break;
  }
}

// The same line gives different results by history: "3" or "1.5" leads to one name after "1" and
// to two after "2". Nor is 0.5 rounded up to 1: it asks again.
INSTANTIATE_TEST_SUITE_P(Counts, LaterCount,
                         ::testing::Values(LaterCase{"1", "3", LaterCase::OnePlayerName},
                                           LaterCase{"1", "1.5", LaterCase::OnePlayerName},
                                           LaterCase{"1", "1", LaterCase::OnePlayerName},
                                           LaterCase{"2", "3", LaterCase::PairNames},
                                           LaterCase{"2", "1.5", LaterCase::PairNames},
                                           LaterCase{"2", "2", LaterCase::PairNames},
                                           LaterCase{"2", "1", LaterCase::OnePlayerName},
                                           LaterCase{"1", "2", LaterCase::PairNames},
                                           LaterCase{"1", "0", LaterCase::AsksAgain},
                                           LaterCase{"2", "-2", LaterCase::AsksAgain},
                                           LaterCase{"2", "", LaterCase::AsksAgain},
                                           LaterCase{"1", "0.5", LaterCase::AsksAgain}));

TEST(PlayerSetUp, ALaterSetUpKeepsTheColourAnswerAndEarlierNames) {
  GameRun run;
  // The script has no second colour answer, so the later set-up must go straight to the count
  // question. The lower-case "c" also works as a menu choice.
  run.keys().type("Y").line("2").line("Ann").line("Bob").type("c").line("1").line("Cy");
  run.play();
  const Session& s = run.game.session;
  EXPECT_EQ(s.colourKey, "Y");
  EXPECT_EQ(s.playerCount, 1);
  EXPECT_EQ(s.currentPlayerName, "Cy");
  // One-player names go into the current name only, so the pair's names survive the change.
  EXPECT_EQ(s.player1Name, "Ann");
  EXPECT_EQ(s.player2Name, "Bob");
  EXPECT_EQ(run.at(10, 1), kCyanOnBlue);
}

TEST(PlayerSetUp, HelloOnlyAtTheFirstPairEntry) {
  GameRun run;
  run.keys().type("Y").line("2").line("Ann").line("Bob").type("C").line("2");
  run.play();
  // The run stops at the first name question of the second pair entry, where row 12 showed the
  // hello the first time.
  EXPECT_EQ(run.row(12), "");
  // The counter is still 1 here, since the second entry is not complete; the next run finishes it
  // and reaches 2.
  EXPECT_EQ(run.game.session.namesEntered, 1);

  GameRun again;
  again.keys().type("Y").line("2").line("Ann").line("Bob").type("C").line("2").line("Cy").line(
      "Di");
  again.play();
  EXPECT_EQ(again.game.session.namesEntered, 2);
  EXPECT_EQ(again.row(4), "            O.K. Cy and Di, what would you like to do?");
}

TEST(PlayerSetUp, APairNameEntryGivesPlayerOneTheFirstTurn) {
  GameRun run;
  // A leftover turn and a nonzero entry count show that the entry resets the first and adds one to
  // the second, 3 to 4.
  run.game.session.currentPlayer = 2;
  run.game.session.namesEntered = 3;
  run.keys().line("2").line("Ann").line("Bob");
  // Starting at the set-up screen skips the colour question, so the script begins with the count.
  run.from(Screen{runPlayerSetup});
  EXPECT_EQ(run.game.session.currentPlayer, 0);
  EXPECT_EQ(run.game.session.namesEntered, 4);
}

// Every pass through the count question seeds the random numbers from the time of day.
TEST(PlayerSetUp, SeedsTheRandomNumbersAtEverySetUp) {
  // Works out the expected state by seeding a fresh source from the clock as it stands after the
  // run. It can match only if the last seeding saw that same time and no number was drawn since.
  const auto seededAt = [](GameRun& run) {
    RandomSource expected;
    expected.randomize(run.h.io.timerSeconds());
    return expected.state;
  };
  GameRun run;
  run.h.clock.setTicksSinceMidnight(1000);
  run.keys().type("Y");
  run.play();
  const std::uint32_t first = run.h.io.random().state;
  EXPECT_EQ(first, seededAt(run));

  GameRun later;
  later.h.clock.setTicksSinceMidnight(1000);
  // This run starts at the same 1000 ticks as the first, so the pause before "C" is what makes the
  // later seed differ.
  later.keys().type("Y").line("1").line("Ann").pause(100).type("C");
  later.play();
  EXPECT_EQ(later.h.io.random().state, seededAt(later));
  EXPECT_NE(later.h.io.random().state, first);

  GameRun askedAgain;
  askedAgain.h.clock.setTicksSinceMidnight(1000);
  // The pause comes before the refused "0", so the first showing of the question seeds at the old
  // time and the repeat at the new one. Seeding only once would leave the same state as the first
  // run.
  askedAgain.keys().type("Y").pause(50).line("0");
  askedAgain.play();
  EXPECT_EQ(askedAgain.h.io.random().state, seededAt(askedAgain));
  EXPECT_NE(askedAgain.h.io.random().state, first);
}

TEST(PlayerSetUp, ChangingPlayersZeroesTheGameTotals) {
  GameRun run;
  Session& s = run.game.session;
  s.questionNumber = 4;
  // The values are correct answers, total time, percentile and last answer, in that order. They
  // are all nonzero, so a zero afterwards proves a reset.
  s.solo = PlayerTotals{3, 12.5, 60, 7};
  s.player1 = PlayerTotals{2, 8, 40, 5};
  s.player2 = PlayerTotals{1, 9, 20, 6};
  s.lastAnswerTime = 2.5;
  // The screen function returns the next screen without running it, so no keys are needed here.
  EXPECT_EQ(changePlayers(run.game, Screen{changePlayers}).run, &runPlayerSetup);
  EXPECT_EQ(s.questionNumber, 0);
  for (const PlayerTotals* t : {&s.solo, &s.player1, &s.player2}) {
    EXPECT_EQ(t->correct, 0);
    EXPECT_EQ(t->totalTime, 0);
  }
  // The percentile is cleared for the two pair players but kept for the solo totals.
  EXPECT_EQ(s.player1.percentile, 0);
  EXPECT_EQ(s.player2.percentile, 0);
  EXPECT_EQ(s.solo.percentile, 60) << "left alone";
  EXPECT_EQ(s.solo.lastAnswer, 7) << "left alone";
  EXPECT_EQ(s.lastAnswerTime, 2.5) << "left alone";
}

TEST(PlayerSetUp, ThePairGreetingZeroesTheGameTotalsAndLeadsToTheMenuLines) {
  GameRun run;
  Session& s = run.game.session;
  s.player1Name = "Ann";
  s.player2Name = "Bob";
  s.solo.correct = 3;
  s.player2.totalTime = 9;
  const Screen next = greetPair(run.game, Screen{greetPair});
  EXPECT_EQ(next.run, &runMainMenu);
  // The entry is checked as well as the function, because the main menu can be entered in more
  // than one way.
  EXPECT_EQ(next.entry, MenuEntry::AfterPairGreeting);
  EXPECT_EQ(s.solo.correct, 0);
  EXPECT_EQ(s.player2.totalTime, 0);
  EXPECT_EQ(run.row(4), "            O.K. Ann and Bob, what would you like to do?");
}

}  // namespace
}  // namespace zorbley
