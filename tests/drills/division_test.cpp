// SPDX-License-Identifier: GPL-2.0-or-later
#include "drills/division.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drills/drill_engine.h"
#include "drills/levels.h"
#include "platform/headless/headless.h"
#include "tests/drills/drill_fixture.h"
#include "tests/support/deadline.h"

namespace zorbley {
namespace {

using headless::Headless;
using headless::ScriptEnded;
using test::GameRun;

constexpr const char* kLevels = "ABCDEFGHIJKL";
constexpr std::uint32_t kBeepUnits = 29;  // 0.9 tick

bool isPrime(double value) {
  const auto n = static_cast<std::int64_t>(value);
  if (n < 2) return false;
  for (std::int64_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// What a search should show and sound, worked out from the random values alone: the dividend,
// the beep's pitch and the divisor take the next values in the order the rules give.
struct ExpectedSearch {
  std::vector<double> shown;
  std::vector<int> pitches;
  double dividend = 0;
  double divisor = 0;
};

ExpectedSearch expectSearch(RandomSource random, const DivisionLevel& level) {
  ExpectedSearch out;
  double count = 0;
  const auto draw = [&](double lo, double hi) { return drawWhole(lo, hi, random.rnd()); };
  const auto beep = [&] {
    out.pitches.push_back(static_cast<int>(std::round(1000 + 9000 * random.rnd())));
  };
  const auto step = [&] { out.shown.push_back(++count); };
  if (level.test == DivisionTest::Remainder) {
    for (;;) {
      const double dividend = draw(level.dividendLow, level.dividendHigh);
      beep();
      step();
      const double divisor = draw(level.divisorLow, level.divisorHigh);
      if (level.rejectSmallerDividend && dividend < divisor) {
        step();
        continue;
      }
      const bool whole = std::fmod(dividend, divisor) == 0;
      if (whole && !(level.rejectEqual && dividend == divisor)) {
        out.dividend = dividend;
        out.divisor = divisor;
        return out;
      }
      out.shown.push_back(count);
    }
  }
  for (;;) {
    const double dividend = draw(level.dividendLow, level.dividendHigh);
    for (int tries = 1;; ++tries) {
      const double divisor = draw(level.divisorLow, level.divisorHigh);
      beep();
      step();
      if (tries == 36) {
        step();
        break;
      }
      if (std::fmod(dividend, divisor) != 0) {
        step();
        continue;
      }
      out.dividend = dividend;
      out.divisor = divisor;
      return out;
    }
  }
}

// A search run on a headless console, with every figure the thinking screen showed and what
// row 15 read at that moment.
struct SearchRun {
  DivisionPair pair;
  DivisionSearch search;
  std::vector<double> shown;
  std::vector<std::string> rows;
  Instant start = 0;
  Instant end = 0;
};

SearchRun runSearch(Headless& h, const DivisionLevel& level) {
  SearchRun run;
  run.search.countShown = [&](double shown) {
    run.shown.push_back(shown);
    run.rows.push_back(h.row(15, 1, 70));
  };
  showThinkingScreen(h.io);
  run.start = h.clock.now();
  run.pair = searchDivision(h.io, level, run.search);
  run.end = h.clock.now();
  return run;
}

// Lets the queued beeps play out and returns the notes the speaker sounded.
const std::vector<headless::PlayedNote>& drainedNotes(Headless& h) {
  h.io.wait([&] { return h.io.soundQueue().idle(); });
  return h.tone.notes();
}

std::string letter(char c) { return std::string(1, c); }

TEST(DivisionLevels, LowerCaseLettersChooseTheSameRows) {
  for (const char* c = kLevels; *c; ++c) {
    const std::string upper = letter(*c);
    const std::string lower = letter(static_cast<char>(*c - 'A' + 'a'));
    EXPECT_EQ(&divisionLevel(upper), &divisionLevel(lower)) << upper;
    EXPECT_EQ(&divisionLevel(upper), &DivisionLevels[static_cast<std::size_t>(*c - 'A')]);
  }
}

// Only A to L reach a search through the level menu; any other text must still not throw (the
// game never does), and reads as level A, as it does for the other drills' tables.
TEST(DivisionLevels, AnyOtherTextReadsAsLevelA) {
  for (const char* text : {"", "M", "m", "@", "`", "AB", "L ", "\xE9"}) {
    SCOPED_TRACE(text);
    const DivisionLevel* level = nullptr;
    EXPECT_NO_THROW(level = &divisionLevel(text));
    EXPECT_EQ(level, &DivisionLevels[0]);
    EXPECT_EQ(&levelRow(AdditionLevels, text), &AdditionLevels[0]);
  }
}

// Many questions per level through the drill's own operand step: ranges, whole quotients and
// the small levels' exact sets.
TEST(DivisionQuestions, EveryLevelAsksOnlyEvenDivisionsWithinItsRanges) {
  Headless h;
  h.io.randomize(2024);
  for (const char* c = kLevels; *c; ++c) {
    const DivisionLevel& level = divisionLevel(letter(*c));
    const int questions = *c >= 'I' ? 150 : (*c == 'H' ? 150 : 400);
    std::set<std::pair<double, double>> pairs;
    std::set<double> quotients;
    for (int i = 0; i < questions; ++i) {
      Question q;
      DivisionRules.makeOperands(h.io, letter(*c), q);
      const double dividend = q.firstOperand;
      const double divisor = q.secondOperand;
      ASSERT_GE(dividend, level.dividendLow) << *c;
      ASSERT_LE(dividend, level.dividendHigh) << *c;
      ASSERT_GE(divisor, level.divisorLow) << *c;
      ASSERT_LE(divisor, level.divisorHigh) << *c;
      ASSERT_EQ(std::fmod(dividend, divisor), 0) << *c << ": " << dividend << " / " << divisor;
      const double quotient = DivisionRules.expected(dividend, divisor);
      ASSERT_EQ(quotient * divisor, dividend) << *c;
      ASSERT_GE(quotient, 2) << *c;
      pairs.insert({dividend, divisor});
      quotients.insert(quotient);
      // The search leaves a cleared screen for the question.
      ASSERT_EQ(h.row(15), std::string(80, ' ')) << *c;
    }
    if (*c == 'A') {
      const std::set<std::pair<double, double>> six{{4, 2}, {6, 2}, {6, 3}, {8, 2}, {8, 4}, {9, 3}};
      EXPECT_EQ(pairs, six);
    }
    if (*c == 'E') {
      EXPECT_EQ(quotients, (std::set<double>{2, 3, 4, 5, 6, 7, 8, 9}));
    }
    if (*c == 'B') {  // the small divisor range is reached at both ends
      std::set<double> divisors;
      for (const auto& [dividend, divisor] : pairs) divisors.insert(divisor);
      EXPECT_EQ(divisors, (std::set<double>{2, 3, 4, 5, 6, 7, 8, 9}));
    }
  }
}

TEST(DivisionQuestions, LevelLQuotientsAreSevenDigitsAtMostAndExact) {
  EXPECT_EQ(DivisionRules.expected(99999990, 10), 9999999);
  EXPECT_EQ(DivisionRules.expected(10000000, 10), 1000000);
  EXPECT_EQ(DivisionRules.expected(99999999, 99), 1010101);
  EXPECT_EQ(DivisionRules.expected(9998, 2), 4999);
}

// The thinking screen's figure, step by step, against the same random values worked out by hand.
TEST(DivisionSearch, ShowsEveryCountInTurnAndBeepsOncePerAttempt) {
  struct Case {
    char level;
    double seed;        // randomize seed for A to H
    std::int64_t tick;  // time of day for I to L, which reseed from the clock
  };
  for (const Case& c : std::vector<Case>{{'A', 1, 0},
                                         {'B', 2, 0},
                                         {'E', 3, 0},
                                         {'E', 11, 0},
                                         {'H', 4, 0},
                                         {'I', 0, 500000},
                                         {'L', 0, 123457}}) {
    SCOPED_TRACE(std::string(1, c.level));
    Headless h;
    h.io.randomize(c.seed);
    h.clock.setTicksSinceMidnight(c.tick);
    const DivisionLevel& level = divisionLevel(letter(c.level));
    RandomSource replay = h.io.random();
    if (level.test == DivisionTest::QuotientText) replay.randomize(h.io.timerSeconds());
    const ExpectedSearch expected = expectSearch(replay, level);

    const SearchRun run = runSearch(h, level);
    EXPECT_EQ(run.shown, expected.shown);
    ASSERT_FALSE(run.rows.empty());
    EXPECT_EQ(run.shown.front(), 1);
    ASSERT_EQ(run.rows.size(), expected.shown.size());
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
      // The caption from column 17, the figure's digits from column 61.
      char line[80];
      std::snprintf(line, sizeof line, "%16sNumber of computations for this question =  %.0f", "",
                    expected.shown[i]);
      std::string want = line;
      want.resize(70, ' ');
      ASSERT_EQ(run.rows[i], want) << i;
    }
    EXPECT_EQ(run.pair.dividend, expected.dividend);
    EXPECT_EQ(run.pair.divisor, expected.divisor);
    EXPECT_EQ(run.pair.quotient, expected.dividend / expected.divisor);
    EXPECT_EQ(run.search.computationCount, 0);
    EXPECT_EQ(run.search.divisorTries, 0);
    EXPECT_EQ(h.row(12), std::string(80, ' '));  // cleared for the question

    const auto& notes = drainedNotes(h);
    ASSERT_EQ(notes.size(), expected.pitches.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].frequency, expected.pitches[i]) << i;
      EXPECT_GE(notes[i].frequency, 1000);
      EXPECT_LE(notes[i].frequency, 10000);
      EXPECT_EQ(notes[i].units(), kBeepUnits) << i;
    }
  }
}

TEST(DivisionSearch, AtLevelsAToHTheCountClimbsOnePerBeepAndTwoForALevelEPairTheWrongWayRound) {
  for (char c : std::string("BCDEFGH")) {
    SCOPED_TRACE(std::string(1, c));
    Headless h;
    h.io.randomize(99);
    const SearchRun run = runSearch(h, divisionLevel(letter(c)));
    const double beeps = static_cast<double>(drainedNotes(h).size());
    std::vector<double> risen;  // the figures in the order they first appeared
    for (double shown : run.shown) {
      if (risen.empty() || shown != risen.back()) risen.push_back(shown);
    }
    for (std::size_t i = 1; i < risen.size(); ++i) ASSERT_EQ(risen[i], risen[i - 1] + 1) << i;
    if (c != 'E') {
      EXPECT_EQ(risen.back(), beeps);
    } else {
      EXPECT_GE(risen.back(), beeps);
    }
  }
}

TEST(DivisionSearch, APrimeDividendAtLevelIIsGivenUpAfterThirtyFiveDivisorsForSeventyTwo) {
  const test::Deadline deadline;
  // Find a time of day whose reseed makes a prime the first dividend.
  std::int64_t tick = 1000;
  for (;; ++tick) {
    RandomSource random;
    random.randomize(static_cast<double>(tick) * kSecondsPerTick);
    if (isPrime(drawWhole(10000, 99999, random.rnd()))) break;
  }
  Headless h;
  h.clock.setTicksSinceMidnight(tick);
  RandomSource random;
  random.randomize(h.io.timerSeconds());
  const double prime = drawWhole(10000, 99999, random.rnd());

  const SearchRun run = runSearch(h, divisionLevel("I"));
  ASSERT_GT(run.shown.size(), 72u);
  for (std::size_t i = 0; i < 72; ++i) ASSERT_EQ(run.shown[i], static_cast<double>(i + 1)) << i;
  EXPECT_EQ(run.shown[72], 73);  // the next dividend's first divisor
  EXPECT_NE(run.pair.dividend, prime);
  // 36 divisors drawn for the prime, each with its beep; the 36th is never tested.
  EXPECT_GE(drainedNotes(h).size(), 37u);
}

TEST(DivisionSearch, TakesAsLongAsTheBeepsBeyondTheFullQueue) {
  // With an idle speaker the first 33 beeps go straight in (one sounding, 32 waiting); every
  // later one waits for a beep to end. The search itself costs no time.
  for (char c : std::string("BHL")) {
    SCOPED_TRACE(std::string(1, c));
    Headless h;
    h.io.randomize(5);
    h.clock.setTicksSinceMidnight(77777);
    const SearchRun run = runSearch(h, divisionLevel(letter(c)));
    const auto beeps = static_cast<std::int64_t>(drainedNotes(h).size());
    const std::int64_t waited = std::max<std::int64_t>(0, beeps - 33);
    const Instant expected = waited * kBeepUnits * kPeriodsPerUnit;
    EXPECT_NEAR(static_cast<double>(run.end - run.start), static_cast<double>(expected),
                static_cast<double>(kPeriodsPerUnit))
        << beeps << " beeps";
    if (c == 'H') {  // this one really waited
      EXPECT_GT(beeps, 33);
    }
  }
}

TEST(DivisionSearch, AQuestionFoundAtOnceStillShowsTheThinkingScreenAndOneBeep) {
  // Level A draws 3 to 9 and 2 to 9; find a seed whose first pair is accepted.
  double seed = 0;
  for (;; ++seed) {
    RandomSource random;
    random.randomize(seed);
    const double dividend = drawWhole(3, 9, random.rnd());
    random.rnd();
    const double divisor = drawWhole(2, 9, random.rnd());
    if (std::fmod(dividend, divisor) == 0 && dividend != divisor) break;
  }
  Headless h;
  h.io.randomize(seed);
  std::vector<std::string> screens;
  DivisionSearch search;
  search.countShown = [&](double) { screens.push_back(h.row(12, 33, 15)); };
  showThinkingScreen(h.io);
  searchDivision(h.io, divisionLevel("a"), search);
  EXPECT_EQ(screens, std::vector<std::string>{"T H I N K I N G"});
  EXPECT_EQ(drainedNotes(h).size(), 1u);
}

// The rows of the division level menu: one row lower than the other drills.
TEST(DivisionDrill, LevelMenuStandsOneRowLower) {
  GameRun run;
  run.onePlayer("Ann");
  EXPECT_THROW(chooseLevel(run.game, DivisionRules), ScriptEnded);
  const std::vector<std::string> fixture{
      "",
      "         Ann, I need to know how easy or hard you want your questions!",
      "",
      "                             Here are your Choices",
      "",
      "",
      " (A)  Divide  1 number  by  1  number    (G)  Divide  4 numbers by  2 numbers",
      "",
      " (B)  Divide  2 numbers by  1  number    (H)  Divide  4 numbers by  3 numbers",
      "",
      " (C)  Divide  3 numbers by  1  number    (I)  Divide  5 numbers by  2 numbers",
      "",
      " (D)  Divide  4 numbers by  1  number    (J)  Divide  6 numbers by  2 numbers",
      "",
      " (E)  Divide  2 numbers by  2 numbers    (K)  Divide  7 numbers by  2 numbers",
      "",
      " (F)  Divide  3 numbers by  2 numbers    (L)  Divide  8 numbers by  2 numbers",
      "",
      "                          (M)   Return to Main Menu",
      "",
      "    Now Ann, pick a letter A - L to do the DIVISION of your CHOICE",
  };
  for (std::size_t r = 0; r < fixture.size(); ++r) {
    std::string expected = fixture[r];
    expected.resize(80, ' ');
    EXPECT_EQ(run.h.row(static_cast<int>(r) + 1), expected) << "row " << r + 1;
  }
}

TEST(DivisionDrill, QuestionScreenShowsTheDivisionSignBetweenTheNumbers) {
  GameRun run;
  run.onePlayer("Ann");
  run.game.session.levelLetter = "b";
  run.game.session.questionCount = 5;
  run.h.io.randomize(8);
  RandomSource replay = run.h.io.random();
  const ExpectedSearch expected = expectSearch(replay, divisionLevel("B"));
  EXPECT_THROW(askQuestion(run.game, DivisionRules), ScriptEnded);

  EXPECT_EQ(run.h.row(8, 24, 34), "This is question number  1  of  5 ");
  EXPECT_EQ(run.h.row(12, 29, 24), "What is the QUOTIENT of:");
  char line[81];
  std::snprintf(line, sizeof line, "%35s %.0f  \xF6  %.0f ", "", expected.dividend,
                expected.divisor);
  std::string want = line;
  want.resize(80, ' ');
  EXPECT_EQ(run.h.row(15), want);
  // Two-digit dividend in columns 37 and 38, the sign in column 41, a one-digit divisor in 44.
  EXPECT_GE(expected.dividend, 10);
  EXPECT_EQ(run.h.io.console().at(15, 41).glyph, 246);
  EXPECT_EQ(run.h.row(15, 37, 8), want.substr(36, 8));
  EXPECT_EQ(run.h.row(15, 44, 1), std::string(1, static_cast<char>('0' + expected.divisor)));
  // The thinking screen's count is not on the question screen.
  EXPECT_EQ(run.h.row(15, 61, 10), std::string(10, ' '));
}

TEST(DivisionDrill, ATwoPlayerTurnSearchesFirstThenNamesThePlayer) {
  GameRun run;
  run.twoPlayers("Ann", "Bob");
  run.game.session.levelLetter = "C";
  run.game.session.questionCount = 2;
  run.h.io.randomize(6);
  RandomSource replay = run.h.io.random();
  const ExpectedSearch expected = expectSearch(replay, divisionLevel("C"));
  EXPECT_THROW(askQuestion(run.game, DivisionRules), ScriptEnded);
  EXPECT_EQ(run.game.session.currentPlayer, 1);
  EXPECT_EQ(run.h.row(6, 24, 4), "Ann ");
  EXPECT_EQ(run.h.row(12, 29, 24), "What is the QUOTIENT of:");
  EXPECT_EQ(run.h.row(15, 1, 60).find("Number of computations"), std::string::npos);
  // The search's beeps sound first, then the four-phrase chirp of the turn.
  const auto& notes = drainedNotes(run.h);
  ASSERT_EQ(notes.size(), expected.pitches.size() + 80);
  for (std::size_t i = 0; i < expected.pitches.size(); ++i) {
    EXPECT_EQ(notes[i].frequency, expected.pitches[i]) << i;
  }
  EXPECT_EQ(notes[expected.pitches.size()].frequency, 2500);
}

TEST(DivisionDrill, ALevelLGameOfThreeQuestionsFinishes) {
  const test::Deadline deadline;
  GameRun run;
  run.onePlayer("Ann");
  run.h.clock.setTicksSinceMidnight(600000);
  run.h.keys.type("L").line("3");
  for (int i = 0; i < 3; ++i) run.h.keys.think(2).line("12345");
  run.h.keys.think(1).press(keys::kEnter);  // the report's key
  EXPECT_THROW(runScreens(run.game, Screen{runDrill, MenuEntry::Full, &DivisionRules}),
               ScriptEnded);
  // Back at the division level menu for a new game, the tallies zeroed.
  EXPECT_EQ(run.h.row(7, 2, 10), "(A)  Divid");
  EXPECT_EQ(run.game.session.questionNumber, 0);
  EXPECT_EQ(run.game.session.drillLetter, "D");
  EXPECT_TRUE(run.h.keys.exhausted());
  EXPECT_LT(run.h.clock.now(), 600 * kTimerHz);  // well inside ten virtual minutes
}

// Level L on 1,000 times of day: how many attempts (beeps) and how much virtual time a search
// takes. Every search must end with the counters at 0; the averages are printed.
TEST(DivisionSearch, LevelLSearchesOnAThousandSeeds) {
  // A thousand searches take some 4 s under the sanitizers; one that never ends, for ever.
  const test::Deadline deadline(std::chrono::seconds(30));
  constexpr int kSearches = 1000;
  double attempts = 0;
  double seconds = 0;
  double mostAttempts = 0;
  for (int i = 0; i < kSearches; ++i) {
    Headless h;
    h.clock.setTicksSinceMidnight(1000 + 1571 * static_cast<std::int64_t>(i));
    const SearchRun run = runSearch(h, divisionLevel("L"));
    ASSERT_EQ(run.search.computationCount, 0);
    ASSERT_EQ(std::fmod(run.pair.dividend, run.pair.divisor), 0);
    const auto beeps = static_cast<double>(drainedNotes(h).size());
    attempts += beeps;
    mostAttempts = std::max(mostAttempts, beeps);
    seconds += static_cast<double>(run.end - run.start) / static_cast<double>(kTimerHz);
  }
  std::printf(
      "level L: %.1f attempts and %.3f virtual seconds per search on average"
      " (most attempts %.0f)\n",
      attempts / kSearches, seconds / kSearches, mostAttempts);
  RecordProperty("meanAttempts", std::to_string(attempts / kSearches));
  RecordProperty("meanSeconds", std::to_string(seconds / kSearches));
  EXPECT_GT(attempts / kSearches, 1);
}

}  // namespace
}  // namespace zorbley
