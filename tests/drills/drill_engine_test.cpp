// SPDX-License-Identifier: GPL-2.0-or-later
// One-player games of the addition drill: level menu, question count, questions, feedback, the
// pause and the report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/colours.h"
#include "drills/tunes.h"
#include "tests/drills/drill_fixture.h"
#include "tests/support/deadline.h"

namespace zorbley::test {
namespace {

using namespace colour;

// Answer times are kept in whole clock ticks of about 0.055 s, so checks against seconds allow one
// tick for each answer timed.
constexpr double kTick = kSecondsPerTick;

using OnePlayerGame = DrillGame;

TEST_F(OnePlayerGame, RightWrongRightReportsTwoOfThreeInUpperCase) {
  // One key picks the level, then a typed count ends with Enter. The answers must follow in
  // question order, because answer() draws each question from a replica of the game's random
  // source and a call too many or too few puts the two out of step.
  h.keys.type("b").line("3");
  answer('B', {true, 2});
  answer('B', {false, 3});
  answer('B', {true, 4});
  playDrill();  // the script ends at the report's key

  // The script running out shows that the game got as far as waiting for a key. Without this check
  // the row comparisons below could fail on some earlier screen and mislead.
  ASSERT_TRUE(scriptEnded);
  const Session& s = game.session;
  EXPECT_EQ(s.levelLetter, "b");
  EXPECT_EQ(s.drillLetter, "A");
  EXPECT_EQ(s.questionNumber, 3);
  EXPECT_EQ(s.solo.correct, 2);
  EXPECT_NEAR(secondsOf(s.solo.totalTime), 9, 3 * kTick);
  // The last answer here was right and the score sentence is in capitals; the games below that end
  // on a wrong answer expect it in mixed case.
  EXPECT_EQ(h.row(9, 20, 38), "Ann, YOU GOT  2  OUT OF A POSSIBLE  3 ");
  EXPECT_EQ(trimmedRow(h, 12), atColumn(28, "You rate  66.7 percentile"));
  // 2, 3 and 4 seconds are 36.4, 54.6 and 72.8 ticks; from where each question showed they count
  // 37 + 55 + 73 = 165 ticks of 65536 / 1193180 s: 9.0627 s.
  EXPECT_EQ(trimmedRow(h, 15), atColumn(24, "Your total time is    9.06 seconds"));
  EXPECT_EQ(trimmedRow(h, 19), atColumn(29, "PRESS ENTER TO CONTINUE"));
  // Two chirp phrases per question.
  EXPECT_EQ(notesAt(2500), 6u);
}

// One right of three is 33.3. The time also stands one column further right than the 9.06 of the
// game above, since its field has five places before the point instead of four.
TEST_F(OnePlayerGame, WrongLastAnswerKeepsLowerCaseAndFivePlaces) {
  h.keys.type("A").line("3");
  answer('A', {true, 1});
  answer('A', {false, 1});
  answer('A', {false, 1});
  playDrill();

  EXPECT_EQ(h.row(9, 20, 38), "Ann, You got  1  out of a possible  3 ");
  EXPECT_EQ(trimmedRow(h, 12), atColumn(28, "You rate  33.3 percentile"));
  // Three seconds of 18.2 ticks each, counted as 18 ticks each: 54 ticks, 2.966 s.
  EXPECT_EQ(trimmedRow(h, 15), atColumn(24, "Your total time is     2.97 seconds"));
}

TEST_F(OnePlayerGame, PerfectGameRatesOneHundred) {
  h.keys.type("E").line("3");
  for (int i = 0; i < 3; ++i) answer('E', {true, 1.5});
  playDrill();

  EXPECT_EQ(h.row(9, 20, 38), "Ann, YOU GOT  3  OUT OF A POSSIBLE  3 ");
  EXPECT_EQ(trimmedRow(h, 12), atColumn(28, "You rate 100.0 percentile"));
  EXPECT_EQ(game.session.solo.percentile, 100);
}

class CountLimits : public DrillGame, public ::testing::WithParamInterface<int> {};

TEST_P(CountLimits, AreAcceptedAndPlayedToTheEnd) {
  // Declared before the game is scripted, so it lives until the hundred-question run and its
  // checks are over.
  const Deadline deadline;
  const int count = GetParam();
  h.keys.type("A").line(std::to_string(count));
  // With a think time of 0, answer() queues the line without any delay, so even the long game is
  // typed straight through.
  for (int i = 0; i < count; ++i) answer('A', {true, 0});
  playDrill();

  ASSERT_TRUE(scriptEnded);
  EXPECT_EQ(game.session.questionCount, count);
  EXPECT_EQ(game.session.questionNumber, count);
  EXPECT_EQ(game.session.solo.correct, count);
  EXPECT_EQ(trimmedRow(h, 12), atColumn(28, "You rate 100.0 percentile"));
  // Two chirp phrases open each question and each has one 2500 Hz note: 2 for one question, 200
  // for a hundred.
  EXPECT_EQ(notesAt(2500), 2u * static_cast<unsigned>(count));
}

// These are the two ends of the accepted range; 0 and 101, just outside it, are among the refused
// counts below.
INSTANTIATE_TEST_SUITE_P(OneAndOneHundred, CountLimits, ::testing::Values(1, 100));

TEST_F(OnePlayerGame, CountPromptRunsOnToRowFourteen) {
  // No Enter follows the 42, so the script runs out inside the entry and the half-finished line is
  // still on the screen to be checked.
  h.keys.type("A").type("42");
  playDrill();

  EXPECT_EQ(trimmedRow(h, 12), atColumn(19, "How many questions do you want to answer?"));
  EXPECT_EQ(trimmedRow(h, 14), atColumn(24, "Enter a number and press  ENTER   42"));
  // The prompt starts at column 24 and takes 34 columns with its three trailing blanks, so the
  // typed digits begin at 24 + 34 = 58.
  EXPECT_EQ(h.row(14, 58, 2), "42");
}

TEST_F(OnePlayerGame, RefusedCountsShowTheRefusalPage) {
  // 0, -5 and 101 lie outside the range, 2.5 lies inside it but is not whole, and the last two
  // hold no number at all.
  for (const char* count : {"0", "-5", "101", "2.5", "", "many"}) {
    SCOPED_TRACE(count);
    // Cleared on each pass so that the check for 0 below speaks for this count alone. scriptEnded
    // needs the same reset, because playDrill() sets it but does not clear it.
    game.session.questionCount = 0;
    h.keys.type("A").line(count);
    scriptEnded = false;
    playDrill();

    ASSERT_TRUE(scriptEnded);
    EXPECT_EQ(game.session.questionCount, 0);
    EXPECT_EQ(trimmedRow(h, 12),
              atColumn(14, "Lowest acceptable is 1 and highest acceptable is 100"));
    EXPECT_EQ(trimmedRow(h, 18), atColumn(28, "Press Enter to Continue"));
    // Row 14 carried the count prompt, so an empty row shows that the refusal replaced the entry
    // page instead of being written over it.
    EXPECT_EQ(trimmedRow(h, 14), "");
  }
}

// The refused-count page of the three drills: same text, each drill's own key line.
TEST(DrillCountEntry, RefusedCountPageOfEachDrill) {
  struct Case {
    const DrillRules* rules;
    // Counted from 1, hence the column - 1 blanks below: column 28 means 27 blanks before the
    // text.
    int column;
    const char* keyLine;
  };
  for (const Case& c : std::vector<Case>{{&SubtractionRules, 28, "Press Enter to Continue"},
                                         {&MultiplicationRules, 29, "PRESS ENTER TO CONTINUE"},
                                         {&DivisionRules, 29, "PRESS ENTER TO CONTINUE"}}) {
    SCOPED_TRACE(c.rules->letter);
    GameRun run;
    run.onePlayer("Ann");
    run.h.keys.line("0");
    // askQuestionCount() is called directly, outside playDrill(), so nothing catches the end of
    // the script. The exception arrives once the refusal page wants a key, with that page still on
    // the screen.
    EXPECT_THROW(askQuestionCount(run.game, *c.rules), headless::ScriptEnded);
    const std::string refusal = "Lowest acceptable is 1 and highest acceptable is 100";
    EXPECT_EQ(run.h.row(12), padded(std::string(13, ' ') + refusal));
    EXPECT_EQ(run.h.row(18),
              padded(std::string(static_cast<std::size_t>(c.column - 1), ' ') + c.keyLine));
  }
}

TEST_F(OnePlayerGame, AnyKeyLeavesTheRefusalPageForTheCountEntry) {
  // 101 is refused, x leaves the refusal page, and 2 is read by a fresh count entry. The x must
  // not turn up in that entry, or the count would not be 2.
  h.keys.type("A").line("101").type("x").line("2");
  playDrill();

  EXPECT_EQ(game.session.questionCount, 2);
  EXPECT_EQ(game.session.questionNumber, 1);  // waiting for the first answer
}

TEST_F(OnePlayerGame, LevelLettersInEitherCaseChooseTheirRow) {
  // The first question of a game at each level in turn, from the seeded random source: the
  // operands' digits are the level's (A one and one, B one and two, ..., L five and five), each
  // number with its sign's blank before it and a blank after it, from column 36.
  const std::vector<std::pair<char, std::string>> questions{
      {'A', "7  +  4"},       {'B', "1  +  14"},       {'C', "2  +  463"},
      {'D', "3  +  4894"},    {'E', "87  +  77"},      {'F', "23  +  933"},
      {'G', "72  +  8449"},   {'H', "682  +  450"},    {'I', "937  +  1195"},
      {'J', "8399  +  9213"}, {'K', "8941  +  96227"}, {'L', "91447  +  91466"},
      {'a', "6  +  7"},       {'b', "9  +  94"},       {'c', "3  +  856"},
      {'d', "8  +  4809"},    {'e', "88  +  61"},      {'f', "72  +  372"},
      {'g', "65  +  3884"},   {'h', "269  +  551"},    {'i', "646  +  4791"},
      {'j', "1940  +  7602"}, {'k', "9690  +  93072"}, {'l', "78829  +  85108"},
  };
  for (const auto& [level, question] : questions) {
    SCOPED_TRACE(std::string(1, level));
    // A new session also loses the player, so onePlayer() has to run again before the next game.
    game.session = Session{};
    onePlayer("Ann");
    h.keys.type(std::string(1, level)).line("1");
    scriptEnded = false;
    playDrill();  // ends at the answer entry

    ASSERT_TRUE(scriptEnded);
    EXPECT_EQ(game.session.levelLetter, std::string(1, level));
    EXPECT_EQ(h.row(15), padded(atColumn(37, question + " ")));
  }
}

TEST_F(OnePlayerGame, MOrMLeavesForTheFullMainMenu) {
  for (const char* key : {"M", "m"}) {
    SCOPED_TRACE(key);
    h.keys.type(key);
    // playDrill() follows only the drill's own screens; the main menu is handed back without being
    // run, which lets its function and entry be compared.
    const Screen next = playDrill();

    EXPECT_EQ(next.run, runMainMenu);
    EXPECT_EQ(next.entry, MenuEntry::Full);
    // The drill's letter is recorded even when the player leaves without choosing a level.
    EXPECT_EQ(game.session.drillLetter, "A");
  }
}

TEST_F(OnePlayerGame, OtherKeysRedrawTheLevelMenuWithoutItsHeading) {
  h.keys.type("N");
  playDrill();
  EXPECT_EQ(trimmedRow(h, 2), "");
  EXPECT_EQ(trimmedRow(h, 4), atColumn(30, "Here are your Choices"));

  // This second run starts at the level menu afresh. Reaching the main menu afterwards shows that
  // each of the three keys was read and refused, and that M still worked after them.
  for (Key key : {keys::character('0'), keys::kEnter, keys::character('N')}) h.keys.press(key);
  h.keys.type("M");
  EXPECT_EQ(playDrill().run, runMainMenu);
}

// The keys next to the valid ranges: "@" and "`" just below A and a, N and n just above the M
// and m that leave. Each redraws the menu without its heading and reads another key.
TEST_F(OnePlayerGame, KeysBesideTheLevelLettersAreRefused) {
  for (const char* key : {"@", "`", "N", "n"}) {
    SCOPED_TRACE(key);
    scriptEnded = false;
    h.keys.type(key);
    // When the script runs out, playDrill() returns a screen with no function, so null here means
    // the menu was still waiting for a key.
    EXPECT_EQ(playDrill().run, nullptr);
    ASSERT_TRUE(scriptEnded);
    // The key is stored before it is judged, so levelLetter can hold a letter that names no level.
    EXPECT_EQ(game.session.levelLetter, key);
    EXPECT_EQ(trimmedRow(h, 2), "");
    EXPECT_EQ(trimmedRow(h, 4), atColumn(30, "Here are your Choices"));
    EXPECT_EQ(trimmedRow(h, 12), atColumn(4, AdditionRules.menuLines[3]));
    EXPECT_EQ(game.session.questionCount, 0);
  }
  h.keys.type("m");
  EXPECT_EQ(playDrill().run, runMainMenu);
}

// The tune each answer plays, after the question's chirp, in notes of 32 units a tick.
struct AnswerTuneCase {
  const char* name;
  int players;
  bool right;
};

class AnswerTunes : public DrillGame, public ::testing::WithParamInterface<AnswerTuneCase> {};

TEST_P(AnswerTunes, RightAndWrongAnswersPlayTheirOwnTune) {
  using Notes = std::vector<std::pair<int, std::uint64_t>>;
  // The numbers are written out here instead of being taken from the drill's tune tables, so a
  // change to a table shows up as a failure. 960 Hz for 288 units lasts 288 / 32 = 9 ticks.
  const Notes rightTune{{960, 288}, {775, 128}, {800, 192}, {630, 128}, {530, 288}};
  const Notes wrongTune{{530, 320}, {600, 224}, {630, 320}, {530, 320}};
  const Notes gameOver{{960, 224}, {850, 224}, {800, 224}, {720, 224}, {635, 384}};
  const AnswerTuneCase& c = GetParam();
  // SetUp() has already made this a game for Ann alone; this call replaces that for the two-player
  // cases.
  if (c.players == 2) twoPlayers("Ann", "Bob");
  h.keys.type("A").line("1");
  // A count of 1 means one question for each player, so two players need two answers.
  for (int turn = 0; turn < c.players; ++turn) answer('A', {c.right, 1});
  playDrill();

  const std::size_t chirp = c.players == 2 ? 80 : 40;
  const Notes& tune = c.right ? rightTune : wrongTune;
  Notes expected;
  for (int turn = 0; turn < c.players; ++turn) {
    // The zero entries keep later notes at their true positions; the comparison loop passes over
    // them by their frequency of 0.
    for (std::size_t i = 0; i < chirp; ++i) expected.push_back({0, 0});  // the chirp, not compared
    expected.insert(expected.end(), tune.begin(), tune.end());
  }
  // One player who answers right hears 40 + 5 + 5 = 50 notes. For two players the script ends with
  // no closing tune played: 2 * (80 + 5) = 170.
  if (c.players == 1) expected.insert(expected.end(), gameOver.begin(), gameOver.end());
  const auto& notes = h.tone.notes();
  // This has to stop the test on a mismatch, since the loop below uses the count of played notes
  // to index expected.
  ASSERT_EQ(notes.size(), expected.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (expected[i].first == 0) continue;
    EXPECT_EQ(notes[i].frequency, expected[i].first) << "note " << i;
    EXPECT_EQ(notes[i].units(), expected[i].second) << "note " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(OneAndTwoPlayers, AnswerTunes,
                         ::testing::Values(AnswerTuneCase{"OnePlayerRight", 1, true},
                                           AnswerTuneCase{"OnePlayerWrong", 1, false},
                                           AnswerTuneCase{"TwoPlayersRight", 2, true},
                                           AnswerTuneCase{"TwoPlayersWrong", 2, false}),
                         [](const ::testing::TestParamInfo<AnswerTuneCase>& param) {
                           // GoogleTest appends this to the test's name, so each case needs a
                           // unique name made of letters, digits and underscores.
                           return param.param.name;
                         });

TEST_F(OnePlayerGame, LevelMenuLayoutAndColours) {
  playDrill();  // waits for the level key

  EXPECT_EQ(trimmedRow(h, 2),
            atColumn(10, "Ann, I need to know how easy or hard you want your questions!"));
  EXPECT_EQ(h.attributeAt(2, 10), attributeOf(kLightGreen, kBlue));
  EXPECT_EQ(trimmedRow(h, 4), atColumn(30, "Here are your Choices"));
  EXPECT_EQ(h.attributeAt(4, 30), attributeOf(kYellow, kBlue));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(trimmedRow(h, 6 + 2 * i), atColumn(4, AdditionRules.menuLines[i]));
    // From column 4, 72 characters end at column 75. The second level of a line starts 39
    // characters in, at column 43, as the check of (L) shows.
    EXPECT_EQ(std::string(AdditionRules.menuLines[i]).size(), 72u);
    EXPECT_EQ(h.attributeAt(6 + 2 * i, 4), attributeOf(kYellow, kBlue));
  }
  EXPECT_EQ(h.row(6, 4, 3), "(A)");
  EXPECT_EQ(h.row(16, 43, 3), "(L)");
  EXPECT_EQ(trimmedRow(h, 18), atColumn(27, "(M)   Return to Main Menu"));
  EXPECT_EQ(h.attributeAt(18, 27), attributeOf(kBlinkingBrightWhite, kBlue));
  EXPECT_EQ(trimmedRow(h, 20),
            atColumn(5, "Now Ann, pick a letter A - L to do the ADDITION of your CHOICE"));
  EXPECT_EQ(h.attributeAt(20, 5), attributeOf(kLightGreen, kBlue));
}

TEST_F(OnePlayerGame, PlainModeMakesNoColourChangeInTheMenu) {
  onePlayer("Ann", "N");
  playDrill();
  // Attribute 7 is light grey on black, the text-mode default. Column 30 lies within the text line
  // of all five rows.
  for (int r : {2, 4, 6, 18, 20}) EXPECT_EQ(h.attributeAt(r, 30), 7) << "row " << r;
}

TEST_F(OnePlayerGame, QuestionScreen) {
  h.keys.type("A").line("3");
  playDrill();  // ends at the first answer entry: 7 + 4 from the seeded random source

  EXPECT_EQ(trimmedRow(h, 6), "");  // one player: no name line
  EXPECT_EQ(trimmedRow(h, 8), atColumn(24, "This is question number  1  of  3"));
  EXPECT_EQ(trimmedRow(h, 12), atColumn(31, "What is the SUM of:"));
  // One-digit operands: first at column 37, second at column 43.
  EXPECT_EQ(h.row(15, 36, 2), " 7");
  // The plus follows the first operand's width: column 40 after one digit, column 41 after two, as
  // in 87 + 77.
  EXPECT_EQ(h.row(15, 40, 1), "+");
  EXPECT_EQ(h.row(15, 42, 2), " 4");
  EXPECT_EQ(trimmedRow(h, 17), atColumn(23, "Enter your answer and press ENTER"));
}

TEST_F(OnePlayerGame, AnswerTimeRunsFromTheQuestionOnTheScreenToEnter) {
  h.keys.type("A").line("2");
  answer('A', {true, 2.5});
  answer('A', {true, 0});  // typed at once: the answer took no time
  playDrill();
  // The first answer's time alone: the second took none.
  EXPECT_NEAR(secondsOf(game.session.solo.totalTime), 2.5, kTick);
  EXPECT_EQ(game.session.lastAnswerTime, 0);
}

TEST_F(OnePlayerGame, AnswerTimesStayRightAcrossMidnight) {
  // Ten ticks are about 0.55 s, so the count of ticks since midnight starts again at 0 early in
  // this game. A plain difference of readings taken on either side of that point would be negative
  // by almost a day.
  h.clock.setTicksSinceMidnight(kTicksPerDay - 10);
  h.keys.type("A").line("1");
  answer('A', {true, 3});
  playDrill();
  EXPECT_NEAR(secondsOf(game.session.solo.totalTime), 3, kTick);
}

TEST_F(OnePlayerGame, TextAnswersReadAsTheirLeadingNumber) {
  h.keys.type("A").line("2");
  // The operands are drawn directly because answer() can type only a plain number. The first
  // question is 7 + 4, so the line typed is "11abc" and counts as right.
  const Operands first = nextOperands('A');
  h.keys.line(std::to_string(static_cast<int>(first.first + first.second)) + "abc");
  nextOperands('A');
  // Level A's operands are at least 1, so the smallest sum is 2 and a 0 cannot be right by chance.
  h.keys.line("");  // reads as 0: wrong
  playDrill();
  EXPECT_EQ(h.row(9, 20, 38), "Ann, You got  1  out of a possible  2 ");
}

TEST_F(OnePlayerGame, KeysTypedDuringThePauseAreReadByTheNextEntry) {
  h.keys.type("A").line("2");
  answer('A', {false, 1});
  // Scripted by hand, since answer() can delay its line only by time spent looking at the
  // question, and this one has to arrive during the six-second pause before it.
  const Operands second = nextOperands('A');
  // Typed three seconds into the pause after the first answer.
  h.keys.pause(3).line(std::to_string(static_cast<int>(second.first + second.second)));
  playDrill();

  EXPECT_EQ(game.session.solo.correct, 1);
  EXPECT_EQ(game.session.lastAnswerTime, 0);  // the answer was waiting when the question came
}

TEST_F(OnePlayerGame, ReportZeroesTheTalliesAndShowsTheLevelMenuAgain) {
  h.keys.type("A").line("1");
  answer('A', {true, 2});
  // This key leaves the report; the tallies are cleared only after it, as the earlier games that
  // stop at the report still find theirs filled.
  h.keys.press(keys::kEnter);
  playDrill();  // back at the level menu, waiting for its key

  const Session& s = game.session;
  EXPECT_EQ(s.questionNumber, 0);
  EXPECT_EQ(s.solo.correct, 0);
  EXPECT_EQ(s.solo.totalTime, 0);
  EXPECT_EQ(s.lastAnswerTime, 0);
  EXPECT_EQ(s.solo.percentile, 100);  // kept until the next report
  // The heading is back, unlike in the redraw after a refused key, which leaves row 2 empty.
  EXPECT_EQ(trimmedRow(h, 2),
            atColumn(10, "Ann, I need to know how easy or hard you want your questions!"));
  EXPECT_EQ(trimmedRow(h, 4), atColumn(30, "Here are your Choices"));
}

TEST_F(OnePlayerGame, TenThousandSecondsOverflowTheFourPlaceTime) {
  h.keys.type("A").line("1");
  // 10000 s would not do: it is 182064.8 ticks, and the 182064 whole ones make 9999.96 s, which
  // still fits four places before the point.
  answer('A', {true, 10001});
  playDrill();
  const std::string line = h.row(15, 24, 40);
  EXPECT_EQ(line.substr(0, 20), "Your total time is %");
  // 10001 s is 182083.03 ticks: 182083 ticks are 10000.99858194070 s, printed whole after the
  // "%" of a number too wide for its field.
  EXPECT_EQ(trimmedRow(h, 15), atColumn(24, "Your total time is %10000.9985819407  seconds"));
}

TEST_F(OnePlayerGame, OneGameSoundsChirpsRightTuneAndGameOverTune) {
  h.keys.type("A").line("1");
  answer('A', {true, 1});
  playDrill();

  // Only the order and pitch of the notes are checked, against the drill's own tables; the lengths
  // are covered by the answer tune cases above.
  std::vector<int> expected;
  for (int phrase = 0; phrase < 2; ++phrase) {
    for (const TuneNote& note : ChirpPhrase) expected.push_back(note.frequency);
  }
  for (const TuneNote& note : RightTune) expected.push_back(note.frequency);
  for (const TuneNote& note : GameOverTune) expected.push_back(note.frequency);
  std::vector<int> played;
  for (const headless::PlayedNote& note : h.tone.notes()) played.push_back(note.frequency);
  EXPECT_EQ(played, expected);
}

// Feedback and the pause, drawn straight onto the screen.
class Feedback : public DrillGame {};

TEST_F(Feedback, WrongAnswerNamesThePlayerAndTheCorrectAnswer) {
  Question question;
  question.expectedAnswer = 12;
  showWrongAnswer(game, question);
  EXPECT_EQ(trimmedRow(h, 19), atColumn(22, "Sorry Ann ...That answer is incorrect."));
  EXPECT_EQ(trimmedRow(h, 21),
            atColumn(22, "The correct answer is") + std::string(14, ' ') + " 12");
  // The text starts at column 22 and takes 21 columns, then come 14 blanks, so the number's sign
  // blank falls on column 57 and its digits start at 58.
  EXPECT_EQ(h.row(21, 58, 2), "12");
}

TEST_F(Feedback, RightAnswerBlinksInEitherMode) {
  for (const char* colourKey : {"Y", "N"}) {
    SCOPED_TRACE(colourKey);
    game.session.colourKey = colourKey;
    showRightAnswer(game);
    EXPECT_EQ(trimmedRow(h, 20), atColumn(37, "Right !!"));
    EXPECT_EQ(h.attributeAt(20, 37),
              attributeOf(kBlinkingBrightWhite, game.session.colourMode() ? kBlue : 0));
    // The border takes the same colour as the text's background: blue in colour mode, black
    // otherwise.
    EXPECT_EQ(h.io.console().borderColour(), game.session.colourMode() ? kBlue : 0);
  }
}

TEST_F(Feedback, PauseLastsSixSecondsAndKeepsTypedKeys) {
  // The key arrives two seconds into the wait. It must neither cut the pause short nor be lost.
  h.keys.pause(2).type("7");
  const Instant before = h.clock.now();
  const double startSeconds = h.io.monotonicSeconds();
  pleaseWait(h.io);
  // The clock's instants count timer periods, so dividing by the timer's frequency gives seconds.
  const double waited = static_cast<double>(h.clock.now() - before) / kTimerHz;

  EXPECT_GE(h.io.monotonicSeconds() - startSeconds, 6);
  // The wait is measured on two clocks: the monotonic one must show the full six seconds, while
  // the tick-based one may differ by up to a tick either way.
  EXPECT_GT(waited, 6 - kTick);
  EXPECT_LE(waited, 6 + kTick);
  EXPECT_EQ(trimmedRow(h, 23), atColumn(35, "PLEASE WAIT"));
  EXPECT_EQ(h.attributeAt(23, 35), attributeOf(kBrightWhite, kBlue));
  // The message is bright white, but the current attribute afterwards is light green, so text
  // written next does not take the message's colour.
  EXPECT_EQ(h.io.console().attribute(), attributeOf(kLightGreen, kBlue));
  // Checked with ASSERT because the next line dereferences what pop() returns.
  ASSERT_EQ(h.io.keyQueue().size(), 1u);
  EXPECT_EQ(h.io.keyQueue().pop()->code, '7');
}

}  // namespace
}  // namespace zorbley::test
