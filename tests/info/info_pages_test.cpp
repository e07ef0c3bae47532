// SPDX-License-Identifier: GPL-2.0-or-later
// The information pages: instructions and disk care, the legal pages and the registration form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_run.h"

namespace zorbley {
namespace {

using test::attributeOf;
using test::GameRun;

// Plays the game from its opening questions with a scripted string of keys, then checks the text
// rows, the colours and the cursor row left on the screen. Pages with fixed wording are compared
// whole against tables like this one, while the legal pages and the form are checked by which rows
// are filled and by a few phrases. These twenty lines must equal rows 3 to 22 exactly, double
// blanks included.
const std::vector<std::string> kInstructionText = {
    "will have many hours of fun  with this game,  whether you play alone; or choose",
    "to challenge or be  challenged.  We left the methods of scorekeeping to you but",
    "don't let yourself  get beat by an opponent too many times!   Zorbley  will let",
    "you choose up to 100 questions at the time for each game play.   The amount you",
    "choose  should reflect  on how much time you have.  Most people play a game  of",
    "10 to 25 questions.  Whether you play alone or not; you will find you will want",
    "to beat your own time just once more.    Don't forget accuracy!    By all means",
    "don't underestimate the mental power of your opponent by challenging them with-",
    "out first;  a warmup game or two...    You may be able to fool your opponent or",
    "watch out... they may fool you.  At any rate,  the rules are simple.  You get a",
    "problem right, you hear a happy tune.   You get a problem wrong, you hear a sad",
    "tune with the right answer displayed for six  seconds.    When the game is over",
    "you get a full  report  of the time  consumed  and the percentile  of accuracy.",
    "Naturally, you must have  a computer system  with a built in audio speaker  to",
    "hear the audio.   Parents,  this game is for everyone.  Watch  your childs face",
    "light up when he or she wins a game,  while playing you.   Encourage your child",
    "as much  as possible,  for  that  may be the fuel  they need, to become  a very",
    "intelligent  person.   Zorbley  is also for people  that would like to practice",
    "their basic math skills  on a regular  basis.   Some people spend extra time on",
    "crossword puzzles, some people spend extra time on Zorbley !  Happy Calculating",
};

// One entry for each of the 24 screen rows, blank ones included, so adding or dropping an entry
// shifts every row after it. The prompt is the 21st entry and so belongs on row 21.
const std::vector<std::string> kDiskCare = {
    "  A few simple things to remember in taking care of your Zorbley program disk:",
    "",
    "     1.  Do NOT bend the disk.",
    "",
    "     2.  Keep disk out of direct sunlight.",
    "",
    "     3.  Keep disk away from T.V. screen and other magnetic sources.",
    "",
    "     4.  Do NOT allow the disk to get hot.",
    "",
    "     5.  Do NOT touch the disk itself, at the exposed areas.",
    "",
    "     6.  Do NOT get any foodstuffs on or in the disk.",
    "",
    "     7.  Do NOT let ANY foreign materials get to the exposed areas.",
    "",
    "     8.  Do NOT write on the disk or disk envelope while occupied by the disk.",
    "",
    "               Your disk should survive a long time if care is taken.",
    "",
    "                            ( PRESS ENTER TO CONTINUE )",
    "",
    "",
    "",
};

// The name must match the one typed by playOnePlayer. Found on row 2, this line also serves as
// proof that a page has been left for the full menu.
constexpr std::string_view kMenuGreeting =
    "                   O.K. Ann, what would you like to do?";
constexpr std::string_view kLegalPrompt = "                          (PRESS ENTER TO CONTINUE)";
// Differs from kLegalPrompt in its indent and in the blanks inside the brackets, so the two cannot
// be swapped.
constexpr std::string_view kFormPrompt = "                            ( PRESS ENTER TO CONTINUE )";

// A case-sensitive search, used where a phrase matters but its place in the row does not.
bool mentions(const std::string& text, std::string_view what) {
  return text.find(what) != std::string::npos;
}

// Y, one player "Ann", then `keys` at the main menu.
GameRun& playOnePlayer(GameRun& run, std::string_view keys, std::string_view colourKey = "Y") {
  // The whole script is queued before the game starts, so the last key in it decides which screen
  // the test looks at. The colour question and the menu take bare keys, while the player count and
  // the name are typed as lines.
  run.keys().type(colourKey).line("1").line("Ann").type(keys);
  return run.play();
}

TEST(Instructions, ThePageScrollsUpOneRowAtItsPrompt) {
  GameRun run;
  playOnePlayer(run, "I");
  EXPECT_TRUE(mentions(run.row(1), "ZORBLEY")) << "the heading stands on row 1: " << run.row(1);
  const std::string first = run.row(2);
  EXPECT_EQ(first.size(), 79u) << first;
  EXPECT_TRUE(mentions(first, "Zorbley Ver 1.01")) << first;
  EXPECT_TRUE(mentions(first, "Bramblewick")) << first;
  EXPECT_EQ(run.rows(3, 20), kInstructionText);
  // Reads all 80 columns, so the expected text is padded: entry 13 stands on row 3 + 13 = 16 and
  // is 78 characters long, which leaves two blanks.
  EXPECT_EQ(run.h.row(16, 1, 80), kInstructionText[13] + "  ") << "its trailing blank is kept";
  EXPECT_EQ(run.row(23), "                          PRESS ENTER WHEN FINISHED");
  EXPECT_EQ(run.row(24), "");
  EXPECT_EQ(run.h.io.console().cursorRow(), 24);
}

TEST(Instructions, TheDiskCarePageFollowsAfterAnyKey) {
  // The prompt names ENTER, but a letter and a space must turn the page as well.
  for (const char key : {'\r', 'q', ' '}) {
    GameRun run;
    playOnePlayer(run, std::string("I") + key);
    // The key is reported as a number because a carriage return would be unreadable in a failure
    // message.
    EXPECT_EQ(run.rows(1, 24), kDiskCare) << int{key};
    // The prompt is on row 21, so the cursor rests directly below it.
    EXPECT_EQ(run.h.io.console().cursorRow(), 22) << "no empty line after the prompt";
  }
}

TEST(Instructions, AnyKeyOnTheDiskCarePageLeadsToTheFullMenu) {
  GameRun run;
  playOnePlayer(run, "i\rz");
  EXPECT_EQ(run.row(2), kMenuGreeting);
  EXPECT_EQ(run.row(4), "                   Would you like to :");
  EXPECT_EQ(run.row(22), "                 Ann, type the FIRST letter of your CHOICE");
}

// The pages have no colours of their own: after a colour menu they are light cyan on blue.
TEST(InformationPages, AreDrawnInTheColoursInForce) {
  // One page to reach and one row on it to sample. The colour key picks the expected pair: Y gives
  // 11 on 1, N gives white on black (15 on 0), and x, which is neither answer, gives yellow on
  // blue (14 on 1).
  struct Case {
    std::string_view colourKey;
    std::string_view keys;
    int row;
    std::uint8_t attribute;
  };
  const Case cases[] = {
      {"Y", "I", 5, attributeOf(11, 1)},   {"Y", "I!", 3, attributeOf(11, 1)},
      {"Y", "L", 5, attributeOf(11, 1)},   {"Y", "L!", 2, attributeOf(11, 1)},
      {"Y", "L!V", 1, attributeOf(11, 1)}, {"N", "I", 5, attributeOf(15, 0)},
      {"N", "L!v", 1, attributeOf(15, 0)}, {"x", "I!", 3, attributeOf(14, 1)},
      {"x", "L", 5, attributeOf(14, 1)},
  };
  for (const Case& c : cases) {
    GameRun run;
    playOnePlayer(run, c.keys, c.colourKey);
    EXPECT_EQ(run.at(c.row, 6), c.attribute) << c.colourKey << " " << c.keys;
    // Column 80 is sampled too because the colours must reach the right edge, even where the page
    // prints nothing, as on the form.
    EXPECT_EQ(run.at(c.row, 80), c.attribute) << c.colourKey << " " << c.keys;
  }
}

TEST(LegalPages, TheFirstPage) {
  GameRun run;
  playOnePlayer(run, "L");
  EXPECT_NE(run.row(1), "");
  EXPECT_EQ(run.row(2), "");
  EXPECT_EQ(run.row(22), "");
  EXPECT_EQ(run.row(23), kLegalPrompt);
  EXPECT_EQ(run.row(24), "");
  std::string words;
  // The rows are joined so that a phrase may stand on any of them. A phrase split over two rows
  // would not be found, because a line break comes between them.
  for (int r = 1; r <= 21; ++r) words += run.row(r) + "\n";
  EXPECT_TRUE(mentions(words, "Zorbley Ver 1.01")) << words;
  EXPECT_TRUE(mentions(words, "Bramblewick Softworks")) << words;
  EXPECT_TRUE(mentions(words, "P.O. Box")) << words;
}

TEST(LegalPages, TheSecondPage) {
  GameRun run;
  playOnePlayer(run, "Lk");
  EXPECT_EQ(run.row(1), "");
  // The quoted passage opens in the first column of row 2 and closes with the last character of
  // row 9.
  EXPECT_EQ(run.h.row(2, 1, 1), "\"");
  EXPECT_EQ(run.row(9).back(), '"');
  for (int r = 3; r <= 8; ++r) EXPECT_NE(run.row(r), "") << "row " << r;
  for (int r : {10, 11, 18, 19, 21, 23, 24}) EXPECT_EQ(run.row(r), "") << "row " << r;
  std::string quoted;
  for (int r = 2; r <= 9; ++r) quoted += run.row(r) + " ";
  EXPECT_TRUE(mentions(quoted, "Ombudsman")) << quoted;
  EXPECT_EQ(run.row(20), "                      Next Page - Your Registration Form");
  EXPECT_EQ(run.row(22), "             Press V to View  or  P to Pass the registration form");
}

struct FormKey {
  char key;
  bool opensForm;
};

// Passing is the default: P has no branch of its own here, and Enter, x and W, the letter next to
// V, must lead to the menu just as it does.
TEST(LegalPages, OnlyVOpensTheRegistrationForm) {
  for (const FormKey c :
       {FormKey{'V', true}, FormKey{'v', true}, FormKey{'P', false}, FormKey{'p', false},
        FormKey{'\r', false}, FormKey{'x', false}, FormKey{'W', false}}) {
    GameRun run;
    // L opens the first page, Enter turns to the second, and the key under test answers the
    // question there.
    playOnePlayer(run, std::string("L\r") + c.key);
    if (c.opensForm) {
      EXPECT_EQ(run.row(23), kFormPrompt) << c.key;
    } else {
      EXPECT_EQ(run.row(2), kMenuGreeting) << int{c.key};
      EXPECT_EQ(run.row(4), "                   Would you like to :") << int{c.key};
    }
  }
}

TEST(LegalPages, TheRegistrationForm) {
  GameRun run;
  playOnePlayer(run, "L V");
  // This list, the next one and the prompt on row 23 together cover all 24 rows, so a line that
  // moves up or down is noticed although most of the wording is not compared.
  for (int r : {2, 4, 6, 10, 13, 16, 18, 22, 24}) EXPECT_EQ(run.row(r), "") << "row " << r;
  for (int r : {1, 3, 5, 7, 8, 9, 11, 12, 14, 15, 17, 19, 20, 21}) {
    EXPECT_NE(run.row(r), "") << "row " << r;
    EXPECT_EQ(run.h.row(r, 80, 1), " ") << "row " << r << " leaves the last column free";
  }
  EXPECT_TRUE(mentions(run.row(9), "Zorbley Ver 1.01")) << run.row(9);
  EXPECT_TRUE(mentions(run.row(21), "Bramblewick Softworks")) << run.row(21);
  EXPECT_EQ(run.row(23), kFormPrompt);
}

TEST(LegalPages, AnyKeyOnTheFormLeadsToTheFullMenu) {
  GameRun run;
  playOnePlayer(run, "L\rv\r");
  EXPECT_EQ(run.row(2), kMenuGreeting);
  EXPECT_EQ(run.row(4), "                   Would you like to :");
}

// After the pages a pair also sees the full menu, greeting the current player's name.
TEST(InformationPages, APairComesBackToTheFullMenu) {
  // Three ways back to the menu: through both instruction pages, past the form with Enter, and
  // through the form itself.
  for (std::string_view keys : {"I\r\r", "L\r\r", "l\rV\r"}) {
    GameRun run;
    run.keys().type("Y").line("2").line("Ann").line("Bob").type(keys);
    run.play();
    // Ann and Bob have both been entered, yet the expected greeting has nothing between "O.K. "
    // and the comma, so the current player's name is still empty at this point.
    EXPECT_EQ(run.row(2), "                   O.K. , what would you like to do?") << keys;
    EXPECT_EQ(run.row(4), "                   Would you like to :") << keys;
    // The pair's prompt carries no name and is worded and capitalised differently from the
    // one-player prompt.
    EXPECT_EQ(run.row(22), "                  Type the First letter of your CHOICE") << keys;
  }
}

}  // namespace
}  // namespace zorbley
