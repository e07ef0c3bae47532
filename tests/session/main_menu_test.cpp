// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu: its three entries, where each letter leads, and End The Session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drills/drill_engine.h"
#include "tests/support/deadline.h"
#include "tests/support/game_run.h"

namespace zorbley {
namespace {

using test::attributeOf;
using test::GameRun;

// Must match the menu's row letter for letter, leading blanks included, because the drill cases
// use it to check that this row is not there.
constexpr std::string_view kInformationLine =
    "                        [I] n f o r m a t i o n - Z o r b l e y   V e r  1.01";
constexpr std::string_view kEndLine = "                        [E] n d   T h e   S e s s i o n";

struct Dispatch {
  char key;
  Screen::Run run;
  // Null for a letter that leads to no drill. The test compares addresses, so it must point to the
  // very rules object the menu hands on.
  const DrillRules* drill;
};

// runMainMenu returns the screen a letter leads to; the drills get their own rules.
TEST(MainMenu, EachLetterInEitherCaseLeadsToItsScreen) {
  // The four drills share one screen function, runDrill, and differ only in the rules passed with
  // it, so both members have to be checked.
  const Dispatch table[] = {
      {'A', runDrill, &AdditionRules},       {'S', runDrill, &SubtractionRules},
      {'M', runDrill, &MultiplicationRules}, {'D', runDrill, &DivisionRules},
      {'C', changePlayers, nullptr},         {'E', endSession, nullptr},
      {'I', showInstructions, nullptr},      {'L', showLegalPages, nullptr},
  };
  for (const Dispatch& d : table) {
    // Tries the capital and its small letter: for 'A', 65 - 65 + 97 gives 97, 'a'. The cast brings
    // the int result back to char so that both list items have one type.
    for (const char key : {d.key, static_cast<char>(d.key - 'A' + 'a')}) {
      GameRun run;
      // The start-up screens are skipped here, so the answers they would have stored are set by
      // hand.
      run.game.session.colourKey = "Y";
      run.game.session.playerCount = 1;
      run.keys().press(keys::character(key));
      const Screen next = runMainMenu(run.game, mainMenu(MenuEntry::Full));
      EXPECT_EQ(next.run, d.run) << key;
      EXPECT_EQ(next.drill, d.drill) << key;
      EXPECT_EQ(next.entry, MenuEntry::Full) << key;
    }
  }
}

// The keys include letters that are not on the menu, '[' which comes just after 'Z', keys that
// type no character, and a code above 127. However the menu was drawn, each must lead back to it
// with the full entry.
TEST(MainMenu, AnyOtherKeyDrawsTheFullMenuAgain) {
  const Key others[] = {keys::character('1'), keys::character(' '), keys::kEnter,
                        keys::character('z'), keys::character('B'), keys::character('['),
                        keys::kEscape,        keys::function(1),    keys::kLeft,
                        Key{0xE9, 0}};
  for (const MenuEntry entry :
       {MenuEntry::Full, MenuEntry::AfterPairGreeting, MenuEntry::WithoutGreeting}) {
    for (const Key key : others) {
      GameRun run;
      run.game.session.colourKey = "Y";
      run.keys().press(key);
      const Screen next = runMainMenu(run.game, mainMenu(entry));
      // The code is printed as a number, since several of these keys have no readable character.
      EXPECT_EQ(next.run, &runMainMenu) << int{key.code};
      EXPECT_EQ(next.entry, MenuEntry::Full) << int{key.code};
    }
  }
}

// Four answers set up a pair and the 7 is the wrong key. The script then runs out while the
// redrawn menu waits, which leaves it on the display. The gap before the comma is where a single
// player's name would go; none has been entered in this run.
TEST(MainMenu, AWrongKeyRedrawsFromACleanScreenWithTheGreeting) {
  GameRun run;
  run.keys().type("Y").line("2").line("Ann").line("Bob").type("7");
  run.play();
  EXPECT_EQ(run.rows(1, 6), (std::vector<std::string>{
                                "",
                                "                   O.K. , what would you like to do?",
                                "",
                                "                   Would you like to :",
                                "",
                                "                        [A] d d",
                            }));
  EXPECT_EQ(run.row(22), "                  Type the First letter of your CHOICE");
  // Column 20 is the O of "O.K.", the first character after the row's 19 blanks.
  EXPECT_EQ(run.at(2, 20), attributeOf(10, 1));
}

// Ann plays alone, C leads back to the set-up, and Bo and Cy take over. The ? forces the full
// menu, whose greeting still shows the single player's name.
TEST(MainMenu, APairGreetsTheNameOfAnEarlierSinglePlayer) {
  GameRun run;
  run.keys().type("Y").line("1").line("Ann").type("C").line("2").line("Bo").line("Cy").type("?");
  run.play();
  EXPECT_EQ(run.row(2), "                   O.K. Ann, what would you like to do?");
  EXPECT_EQ(run.row(22), "                  Type the First letter of your CHOICE");
}

// This entry must neither clear the screen nor set its own colours. The test therefore chooses
// colours and leaves a word on row 2 first, then looks for both afterwards. With no key in the
// script, the run stops at the menu's first wait.
TEST(MainMenu, WithoutGreetingDrawsWouldYouLikeToBelowWhatIsThere) {
  GameRun run;
  run.game.session.colourKey = "Y";
  run.game.session.playerCount = 2;
  run.h.io.setColour(11, 1, 1);
  run.h.io.clearScreen();
  run.h.io.locate(2, 1);
  run.h.io.printText("kept");
  run.from(mainMenu(MenuEntry::WithoutGreeting));
  EXPECT_EQ(run.row(2), "kept");
  EXPECT_EQ(run.row(4), "                   Would you like to :");
  EXPECT_EQ(run.at(4, 20), attributeOf(11, 1)) << "in the colours in force";
  EXPECT_EQ(run.row(6), "                        [A] d d");
}

struct ZeroCase {
  MenuEntry entry;
  // Whether drawing the menu with this entry sets the question number and both players' running
  // totals back to 0.
  bool zeroesPairTotals;
};

// Gives each total a value other than 0, runs the menu once per entry and checks which survive.
// Coming from the pair greeting they must be kept.
TEST(MainMenu, FullAndWithoutGreetingZeroThePairTotals) {
  for (const ZeroCase c :
       {ZeroCase{MenuEntry::Full, true}, ZeroCase{MenuEntry::WithoutGreeting, true},
        ZeroCase{MenuEntry::AfterPairGreeting, false}}) {
    GameRun run;
    Session& s = run.game.session;
    s.questionNumber = 5;
    s.solo = PlayerTotals{3, 12, 60, 7};
    s.player1 = PlayerTotals{2, 8, 40, 5};
    s.player2 = PlayerTotals{1, 9, 20, 6};
    // A wrong key is enough to make runMainMenu return; with no key at all it would throw instead.
    run.keys().press(keys::character('x'));
    runMainMenu(run.game, mainMenu(c.entry));
    // Used as a factor in the checks: a questionNumber of 5 is expected as 5 * 0 = 0 when zeroed
    // and 5 * 1 = 5 when kept.
    const double kept = c.zeroesPairTotals ? 0 : 1;
    EXPECT_EQ(s.questionNumber, 5 * kept);
    EXPECT_EQ(s.player1.correct, 2 * kept);
    EXPECT_EQ(s.player1.totalTime, 8 * kept);
    EXPECT_EQ(s.player2.percentile, 20 * kept);
    EXPECT_EQ(s.solo.correct, 3) << "one-player totals are the drills' to zero";
    EXPECT_EQ(s.solo.totalTime, 12);
    // lastAnswer outlives the zeroing with every entry, so the totals cannot simply be replaced by
    // a fresh PlayerTotals.
    EXPECT_EQ(s.player1.lastAnswer, 5);
  }
}

// The whole program, for each of the sixteen letters after a one-player set-up.
struct LetterCase {
  char key;
  enum Leads { Drill, SetUp, End, Instructions, Legal } leads;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in LetterCase's namespace.
// A failing case then shows its letter instead of raw bytes.
void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.key; }

class MenuLetter : public ::testing::TestWithParam<LetterCase> {};

// Goes through the real start-up and one menu letter, with nothing typed after it. Only E can
// finish the session; any other letter stops at the next screen's first wait, and that screen is
// what the switch examines.
TEST_P(MenuLetter, LeadsWhereItSays) {
  const LetterCase& c = GetParam();
  GameRun run;
  run.keys().type("Y").line("1").line("Ann").press(keys::character(c.key));
  run.play();
  EXPECT_EQ(run.sessionEnded, c.leads == LetterCase::End);
  switch (c.leads) {
    case LetterCase::Drill:
      // The drill's own screen is up: the main menu is gone.
      EXPECT_NE(run.row(18), kInformationLine);
      EXPECT_NE(run.row(16), kEndLine);
      EXPECT_NE(run.row(2), "                   O.K. Ann, what would you like to do?");
      break;
    case LetterCase::SetUp:
      EXPECT_EQ(run.row(10), "                      How many will be playing  1 or 2  ?");
      EXPECT_EQ(run.at(10, 23), attributeOf(11, 1));
      break;
    // Ending must leave all rows blank, no note waiting and no key unread.
    case LetterCase::End:
      for (int r = 1; r <= kRows; ++r) EXPECT_EQ(run.row(r), "") << "row " << r;
      EXPECT_TRUE(run.h.io.soundQueue().idle());
      EXPECT_TRUE(run.h.keys.exhausted());
      break;
    case LetterCase::Instructions:
      EXPECT_EQ(run.row(23), "                          PRESS ENTER WHEN FINISHED");
      break;
    case LetterCase::Legal:
      EXPECT_EQ(run.row(23), "                          (PRESS ENTER TO CONTINUE)");
      break;
  }
}

// No name generator is given, so GoogleTest numbers the cases from 0 for 'A' to 15 for 'l'.
INSTANTIATE_TEST_SUITE_P(
    BothCases, MenuLetter,
    ::testing::Values(LetterCase{'A', LetterCase::Drill}, LetterCase{'a', LetterCase::Drill},
                      LetterCase{'S', LetterCase::Drill}, LetterCase{'s', LetterCase::Drill},
                      LetterCase{'M', LetterCase::Drill}, LetterCase{'m', LetterCase::Drill},
                      LetterCase{'D', LetterCase::Drill}, LetterCase{'d', LetterCase::Drill},
                      LetterCase{'C', LetterCase::SetUp}, LetterCase{'c', LetterCase::SetUp},
                      LetterCase{'E', LetterCase::End}, LetterCase{'e', LetterCase::End},
                      LetterCase{'I', LetterCase::Instructions},
                      LetterCase{'i', LetterCase::Instructions}, LetterCase{'L', LetterCase::Legal},
                      LetterCase{'l', LetterCase::Legal}));

// Answering N at the start turns colour off, so this checks that the end of the session undoes
// that as well as clearing the screen.
TEST(MainMenu, EndTheSessionInPlainModeLeavesTheScreenClear) {
  GameRun run;
  run.keys().type("N").line("2").line("Ann").line("Bob").type("e");
  run.play();
  EXPECT_TRUE(run.sessionEnded);
  EXPECT_FALSE(run.h.io.console().blackAndWhite()) << "back to the colour text display";
  for (int r = 1; r <= kRows; ++r) EXPECT_EQ(run.row(r), "") << "row " << r;
}

TEST(MainMenu, EndTheSessionLetsQueuedNotesFinish) {
  const test::Deadline deadline;
  GameRun run;
  run.keys().type("Y").line("1").line("Ann").type("E");
  // The length is in clock ticks, about 18.2 to the second.
  run.h.io.sound(440, 18.2);  // one second, queued before the game starts
  run.play();
  EXPECT_TRUE(run.sessionEnded);
  ASSERT_FALSE(run.h.tone.notes().empty());
  // Notes are recorded in the order they sound, so the one queued before the game must come first.
  // The check for an empty list above makes front() valid.
  EXPECT_EQ(run.h.tone.notes().front().frequency, 440);
  EXPECT_FALSE(run.h.tone.sounding());
  EXPECT_TRUE(run.h.io.soundQueue().idle());
}

// Calls playGame itself instead of going through GameRun. The x and q each redraw the menu and E
// ends the game; if it asked for another key, ScriptEnded would escape and fail the test.
TEST(MainMenu, PlayGameRunsFromStartUpToTheEnd) {
  const test::Deadline deadline;
  headless::Headless h;
  h.keys.type("y").line("1").line("Ann").type("xqE");
  playGame(h.io);
  EXPECT_TRUE(h.keys.exhausted());
  // This row() keeps trailing blanks, unlike GameRun's, so a clear row is compared with a full
  // width of spaces.
  EXPECT_EQ(h.row(12), std::string(kColumns, ' '));
}

}  // namespace
}  // namespace zorbley
