// SPDX-License-Identifier: GPL-2.0-or-later
// The monkey: the whole game, headless on the virtual clock, played by a seeded random player
// who types random keys and random lines (digits, letters, Esc, Backspace, arrows, function keys,
// control codes, lines past 255 bytes) at every screen of every drill, with one or two players,
// now and then typing ahead during a pause. A session ends only when it presses E at the main
// menu, which it does now and then; then a new session starts, until its keys are used up.
//
// Checked throughout: no failure report, the Session's numbers finite and in range, the cursor on
// the screen, the feedback right exactly when the typed line reads as the answer, each answer's
// time what the player took, the totals of every game the sum of its answers, and stack depth
// and heap flat from the first half of the run to the second.
//
// The CI run types 200,000 keys. The long run:
//   ZORBLEY_MONKEY_KEYS=10000000 build/release/tests/monkey_tests
// (ZORBLEY_MONKEY_SEED picks another player.)
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/number_format.h"
#include "game/screens.h"
#include "platform/headless/headless.h"

namespace {

// What the program holds from the heap: blocks and bytes (operator new less operator delete).
std::atomic<std::int64_t> liveBlocks{0};
std::atomic<std::int64_t> liveBytes{0};

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  liveBlocks.fetch_add(1, std::memory_order_relaxed);
  liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)),
                      std::memory_order_relaxed);
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)),
                      std::memory_order_relaxed);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace zorbley {
namespace {

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

// The screens the monkey tells apart, by their texts.
enum class Place {
  Colour,
  PlayerCount,
  Name,
  MainMenu,
  LevelMenu,
  QuestionCount,
  CountRefused,
  Answer,
  Report,
  PairResults,
  PlayAgain,
  SamePair,
  Other
};
constexpr int kPlaces = static_cast<int>(Place::Other) + 1;
constexpr std::array<const char*, kPlaces> kPlaceNames{
    "colour question", "player count",  "name entry", "main menu",         "level menu",
    "question count",  "count refused", "answer",     "one-player report", "pair results",
    "play again",      "same pair",     "other pages"};

// A screen is known by a text on it (on a given row, or anywhere when the row is 0), and for
// the two result screens by a second text as well.
struct Sign {
  Place place;
  const char* text;
  int row;
  const char* also = nullptr;
  int alsoRow = 0;
};
constexpr std::array<Sign, 12> kSigns{{
    {Place::Colour, "Do You Have A Color Monitor", 0},
    {Place::PlayerCount, "Type 1 or 2 , then press ENTER", 0},
    {Place::Name, "type your First name then press ENTER", 0},
    {Place::MainMenu, "letter of your CHOICE", 0},
    {Place::LevelMenu, "(M)   Return to Main Menu", 0},
    {Place::QuestionCount, "How many questions do you want to answer?", 0},
    {Place::CountRefused, "Lowest acceptable is 1 and highest acceptable is 100", 0},
    {Place::Answer, "Enter your answer and press ENTER", 17},
    {Place::Report, "PRESS ENTER TO CONTINUE", 19, "You rate", 12},
    {Place::PairResults, "PRESS ENTER TO CONTINUE", 22, "You rate", 10},
    {Place::PlayAgain, "Do you wish to play another game ?", 0},
    {Place::SamePair, "be playing again ?", 0},
}};

bool shows(const Console& console, const std::string& screen, const char* text, int row) {
  return row == 0 ? screen.find(text) != std::string::npos
                  : console.rowText(row).find(text) != std::string::npos;
}

bool shows(const Console& console, const std::string& screen, const Sign& sign) {
  return shows(console, screen, sign.text, sign.row) &&
         (sign.also == nullptr || shows(console, screen, sign.also, sign.alsoRow));
}

Place recognise(const Console& console) {
  std::string screen;
  for (int r = 1; r <= kRows; ++r) screen += console.rowText(r) + '\n';
  for (const Sign& sign : kSigns) {
    if (shows(console, screen, sign)) return sign.place;
  }
  return Place::Other;
}

// The cheap look taken at every display: is this one of the result screens or a level menu?
bool showsSign(const Console& console, Place place) {
  for (const Sign& sign : kSigns) {
    if (sign.place == place) return shows(console, {}, sign);
  }
  return false;
}
bool showsLevelMenu(const Console& console) {
  return console.rowText(18, 27, 25) == "(M)   Return to Main Menu" ||
         console.rowText(19, 27, 25) == "(M)   Return to Main Menu";
}

// A name with control codes in it moves the cursor or clears the screen when it is printed,
// so the screens that show it cannot be read reliably.
bool hasControlCodes(const std::string& name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// The two whole numbers of the question row, as drawn.
std::optional<std::pair<double, double>> questionOperands(const Console& console) {
  const std::string row = console.rowText(15);
  std::array<double, 2> numbers{};
  std::size_t found = 0;
  for (std::size_t i = 0; i < row.size() && found < 2;) {
    if (row[i] < '0' || row[i] > '9') {
      ++i;
      continue;
    }
    const std::size_t end = row.find_first_not_of("0123456789", i);
    numbers[found++] = readNumber(row.substr(i, end - i));
    i = end == std::string::npos ? row.size() : end;
  }
  if (found < 2) return std::nullopt;
  return std::pair{numbers[0], numbers[1]};
}

std::optional<double> expectedAnswer(const std::string& drill, double a, double b) {
  if (drill == "A") return a + b;
  if (drill == "S") return a - b;
  if (drill == "M") return a * b;
  if (drill == "D") return a / b;
  return std::nullopt;
}

class SilentTone final : public ToneGenerator {
 public:
  bool drive(SoundQueue&, Clock&) override { return false; }
  void toneChanged(const ToneChange&) override { ++changes; }
  std::uint64_t changes = 0;
};

struct Figures {
  std::uint64_t keys = 0;
  std::uint64_t sessions = 0;
  std::uint64_t screens = 0;  // screens met, counted at each change of screen
  std::uint64_t onePlayerGames = 0;
  std::uint64_t pairGames = 0;
  std::uint64_t answers = 0;
  std::uint64_t predicted = 0;  // answers whose line the monkey typed whole at a fresh entry
  std::uint64_t rightAnswers = 0;
  std::uint64_t typeAheads = 0;
  std::uint64_t unverifiedGames = 0;  // games whose screens a name's control codes disturbed
  std::array<std::uint64_t, kPlaces> visits{};
  std::set<std::string> drillsPlayed;  // drill letter and player count, as "A1", "D2"
  std::set<char> pagesOpened;          // main menu letters I and L followed by another page
};

// The random player. It is the platform's keyboard and display both: the game asks for a key
// (awaitingKey), then shows the screen before it waits (present); the monkey looks at that
// screen, decides what to type and the keys arrive with the next poll.
class Monkey final : public KeySource, public Display {
 public:
  Monkey(headless::VirtualClock& clock, std::uint64_t seed, std::uint64_t keyBudget)
      : clock_(clock), random_(seed), budget_(keyBudget) {}

  void startSession(Services& io, Game& game) {
    io_ = &io;
    game_ = &game;
    endPressed_ = false;
    resetGame();
    ++figures.sessions;
  }
  bool endPressed() const { return endPressed_; }
  bool keysLeft() const { return figures.keys < budget_; }

  // --- KeySource -----------------------------------------------------------------------------
  std::optional<Key> pollKey() override {
    if (pending_.empty()) return std::nullopt;
    const Key key = pending_.front();
    pending_.pop_front();
    ++figures.keys;
    return key;
  }
  void awaitingKey() override { awaited_ = true; }

  // --- Display -------------------------------------------------------------------------------
  void present(const Console& console, bool cursorShown) override {
    checkConsole(console);
    checkSession();
    const bool pause = console.rowText(23, 35, 11) == "PLEASE WAIT";
    if (pause && !pauseSeen_) answerFed(console);
    pauseSeen_ = pause;
    // Result screens are checked whenever they are shown, keys typed ahead or not.
    const bool report = showsSign(console, Place::Report);
    if (report && !reportSeen_) checkReport();
    reportSeen_ = report;
    const bool results = showsSign(console, Place::PairResults);
    if (results && !resultsSeen_) checkPairResults();
    resultsSeen_ = results;
    if (showsLevelMenu(console)) resetGame();
    if (pause && !awaited_ && chance(0.02) && pending_.empty()) typeAhead();
    if (!awaited_) return;
    awaited_ = false;
    think();
    const Place place = recognise(console);
    if (place != lastPlace_) ++figures.screens;
    lastPlace_ = place;
    ++figures.visits[static_cast<std::size_t>(place)];
    checkFlat(place);
    generating_ = true;
    if (cursorShown) {
      typeLine(console, place);
    } else {
      pressKey(place);
    }
    generating_ = false;
    // The game waited for this key with none left, so every key typed ahead before has been
    // read; a burst typed just now (pressKey) counts for the reads to come.
    typedAhead_ = typedAheadNow_;
    typedAheadNow_ = false;
  }

  Figures figures;
  std::string failure;  // the first fault seen, if any

 private:
  // --- checks --------------------------------------------------------------------------------
  void fault(const std::string& what) {
    if (failure.empty()) failure = what + " (after " + std::to_string(figures.keys) + " keys)";
  }

  void checkConsole(const Console& console) {
    if (console.cursorRow() < 1 || console.cursorRow() > kRows || console.cursorColumn() < 1 ||
        console.cursorColumn() > kColumns) {
      fault("cursor off the screen at " + std::to_string(console.cursorRow()) + "," +
            std::to_string(console.cursorColumn()));
    }
    if (console.wrapPending() &&
        (console.cursorRow() != kScrollRows || console.cursorColumn() != 1)) {
      fault("a pending wrap away from row 24, column 1");
    }
  }

  void checkSession() {
    const Session& s = game_->session;
    const std::array<std::pair<const char*, double>, 19> numbers{{
        {"playerCount", s.playerCount},
        {"currentPlayer", s.currentPlayer},
        {"namesEntered", s.namesEntered},
        {"questionCount", s.questionCount},
        {"questionNumber", s.questionNumber},
        {"lastAnswerTime", s.lastAnswerTime},
        {"solo.correct", s.solo.correct},
        {"solo.totalTime", s.solo.totalTime},
        {"solo.percentile", s.solo.percentile},
        {"solo.lastAnswer", s.solo.lastAnswer},
        {"player1.correct", s.player1.correct},
        {"player1.totalTime", s.player1.totalTime},
        {"player1.percentile", s.player1.percentile},
        {"player1.lastAnswer", s.player1.lastAnswer},
        {"player2.correct", s.player2.correct},
        {"player2.totalTime", s.player2.totalTime},
        {"player2.percentile", s.player2.percentile},
        {"player2.lastAnswer", s.player2.lastAnswer},
        {"namesEntered", s.namesEntered},
    }};
    for (const auto& [name, value] : numbers) {
      if (!std::isfinite(value)) fault(std::string("Session.") + name + " is not finite");
    }
    if (s.questionCount < 0 || s.questionCount > 100 ||
        s.questionCount != std::floor(s.questionCount)) {
      fault("questionCount " + std::to_string(s.questionCount));
    }
    if (s.questionNumber < 0 || s.questionNumber > std::max(s.questionCount, 0.0)) {
      fault("questionNumber " + std::to_string(s.questionNumber) + " of " +
            std::to_string(s.questionCount));
    }
    for (const PlayerTotals* t : {&s.solo, &s.player1, &s.player2}) {
      if (t->correct < 0 || t->correct > s.questionNumber || t->totalTime < 0 ||
          t->percentile < 0 || t->percentile > 100) {
        fault("totals out of range: correct " + std::to_string(t->correct) + " time " +
              std::to_string(t->totalTime) + " percentile " + std::to_string(t->percentile));
      }
    }
    if (s.lastAnswerTime < 0) fault("a negative answer time");
  }

  // Stack depth and heap, read each time the game waits for a key. The main menu is always
  // read from the same depth; neither the deepest stack nor the heap may grow after the first
  // half of the run.
  void checkFlat(Place place) {
    char probe = 0;
    const auto depth = reinterpret_cast<std::uintptr_t>(&probe);
    const bool secondHalf = figures.keys * 2 > budget_;
    auto& deepest = secondHalf ? deepestLate_ : deepestEarly_;
    deepest = deepest == 0 ? depth : std::min(deepest, depth);
    if (place != Place::MainMenu) return;
    if (menuDepth_ == 0) menuDepth_ = depth;
    if (depth != menuDepth_) fault("the main menu's stack depth moved");
    const std::int64_t blocks = liveBlocks.load();
    const std::int64_t bytes = liveBytes.load();
    if (secondHalf) {
      blocksLate_ = std::max(blocksLate_, blocks);
      bytesLate_ = std::max(bytesLate_, bytes);
    } else {
      blocksEarly_ = std::max(blocksEarly_, blocks);
      bytesEarly_ = std::max(bytesEarly_, bytes);
    }
  }

 public:
  void checkFlatAtEnd() {
    if (deepestLate_ != 0 && deepestLate_ < deepestEarly_) {
      fault("the stack went " + std::to_string(deepestEarly_ - deepestLate_) +
            " bytes deeper in the second half");
    }
    if (blocksLate_ > blocksEarly_ + 16 || bytesLate_ > bytesEarly_ + 16384) {
      fault("the heap grew: " + std::to_string(blocksEarly_) + " blocks, " +
            std::to_string(bytesEarly_) + " bytes in the first half; " +
            std::to_string(blocksLate_) + " blocks, " + std::to_string(bytesLate_) +
            " bytes in the second");
    }
  }
  std::uintptr_t stackSpread() const { return menuDepth_ == 0 ? 0 : menuDepth_ - deepestEarly_; }
  std::int64_t heapBlocksEarly() const { return blocksEarly_; }
  std::int64_t heapBlocksLate() const { return blocksLate_; }

 private:
  // An answer has been fed back ("Right !!" or "Sorry"): the six-second pause has begun.
  void answerFed(const Console& console) {
    const Session& s = game_->session;
    const bool right = console.rowText(20, 37, 8) == "Right !!";
    const bool wrong = console.rowText(19, 22, 6) == "Sorry ";
    ++figures.answers;
    if (right == wrong) {
      if (!namesReadable()) {
        unreadable_ = true;
        prediction_.reset();
        return;
      }
      fault("the pause follows neither \"Right !!\" nor \"Sorry\"");
      return;
    }
    if (right) ++figures.rightAnswers;
    const double now = seconds();
    const double time = secondsOf(s.lastAnswerTime);
    if (time < 0 || time > now - lastPauseEnd_ + kTick) {
      fault("answer time " + std::to_string(time) + " s, but only " +
            std::to_string(now - lastPauseEnd_) + " s passed");
    }
    if (prediction_) {
      ++figures.predicted;
      if (right != prediction_->right) {
        fault(std::string("the line \"") + prediction_->line + "\" was " +
              (prediction_->right ? "right" : "wrong") + " but the game said otherwise; " +
              prediction_->question + "; the game read the line \"" + io_->lineBuffer().text +
              "\"");
      }
      if (time < prediction_->think - kTick || time > prediction_->think + prediction_->slack) {
        fault("answer time " + std::to_string(time) + " s after " +
              std::to_string(prediction_->think) + " s of thought");
      }
    }
    prediction_.reset();
    lastPauseEnd_ = now + 6;
    const bool pair = s.playerCount == 2;
    Tally& tally = pair && s.currentPlayer == 2 ? pairTally_[1] : pair ? pairTally_[0] : soloTally_;
    tally.answers += 1;
    tally.right += right ? 1 : 0;
    tally.time += s.lastAnswerTime;  // clock ticks, as the totals keep them
    figures.drillsPlayed.insert(s.drillLetter + (pair ? "2" : "1"));
  }

  bool namesReadable() const {
    const Session& s = game_->session;
    return !hasControlCodes(s.currentPlayerName) && !hasControlCodes(s.player1Name) &&
           !hasControlCodes(s.player2Name);
  }

  void checkReport() {
    const Session& s = game_->session;
    ++figures.onePlayerGames;
    if (unreadable_) {
      ++figures.unverifiedGames;
    } else if (soloTally_.answers != s.questionCount || soloTally_.right != s.solo.correct ||
               soloTally_.time != s.solo.totalTime) {
      fault("one-player report: " + std::to_string(s.solo.correct) + " right of " +
            std::to_string(s.questionCount) + " in " + std::to_string(s.solo.totalTime) +
            " ticks; the answers gave " + std::to_string(soloTally_.right) + " of " +
            std::to_string(soloTally_.answers) + " in " + std::to_string(soloTally_.time));
    }
    soloTally_ = {};
    unreadable_ = false;
  }

  void checkPairResults() {
    const Session& s = game_->session;
    ++figures.pairGames;
    const std::array<const PlayerTotals*, 2> totals{&s.player1, &s.player2};
    if (unreadable_) ++figures.unverifiedGames;
    for (std::size_t p = 0; p < 2 && !unreadable_; ++p) {
      const Tally& tally = pairTally_[p];
      if (tally.answers != s.questionCount || tally.right != totals[p]->correct ||
          tally.time != totals[p]->totalTime) {
        fault("pair results, player " + std::to_string(p + 1) + ": " +
              std::to_string(totals[p]->correct) + " right of " + std::to_string(s.questionCount) +
              " in " + std::to_string(totals[p]->totalTime) + " ticks; the answers gave " +
              std::to_string(tally.right) + " of " + std::to_string(tally.answers) + " in " +
              std::to_string(tally.time));
      }
    }
    pairTally_ = {};
    unreadable_ = false;
  }

  void resetGame() {
    soloTally_ = {};
    pairTally_ = {};
    unreadable_ = false;
    prediction_.reset();
    lastPauseEnd_ = seconds();
  }

  // --- the player ----------------------------------------------------------------------------
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  double seconds() const {
    return static_cast<double>(clock_.now()) / static_cast<double>(kTimerHz);
  }

  // Time passes before each key or line: mostly a moment, now and then hours.
  void think() {
    double s = std::uniform_real_distribution<double>(0, 3)(random_);
    if (chance(0.25)) s = std::uniform_real_distribution<double>(3, 40)(random_);
    if (chance(0.02)) s = std::uniform_real_distribution<double>(40, 900)(random_);
    if (chance(0.001)) s = std::uniform_real_distribution<double>(3600, 36000)(random_);
    clock_.advanceSeconds(s);
    thought_ = s;
  }

  void type(Key key) { pending_.push_back(key); }
  void type(std::string_view text) {
    for (char c : text) type(keys::character(c));
  }

  // A key with no meaning for the game's choices: never E, which only the main menu's choice
  // of End The Session may type.
  Key junkKey() {
    for (;;) {
      Key key;
      switch (pick(9)) {
        case 0:
          key = keys::character(static_cast<char>('0' + pick(10)));
          break;
        case 1:
          key = keys::character(static_cast<char>('a' + pick(26)));
          break;
        case 2:
          key = keys::character(static_cast<char>('A' + pick(26)));
          break;
        case 3:
          key = keys::kEscape;
          break;
        case 4:
          key = keys::kBackspace;
          break;
        case 5: {
          constexpr std::array<Key, 10> kMoves{
              keys::kLeft, keys::kRight,  keys::kUp,       keys::kDown,   keys::kHome,
              keys::kEnd,  keys::kPageUp, keys::kPageDown, keys::kInsert, keys::kDelete};
          key = kMoves[static_cast<std::size_t>(pick(10))];
          break;
        }
        case 6:
          key = keys::function(1 + pick(12));
          break;
        case 7:
          key = Key{static_cast<std::uint8_t>(pick(32)), 0};
          break;
        default:
          key = Key{static_cast<std::uint8_t>(32 + pick(224)), 0};
          break;
      }
      if (key.code != 'E' && key.code != 'e') return key;
    }
  }
  // Inside a line every key goes to the line editor, E too; only Enter would end it early.
  Key lineKey() {
    for (;;) {
      const Key key = chance(0.1) ? keys::character("eEdD+-. "[pick(8)]) : junkKey();
      if (key.code != 13) return key;
    }
  }

  void typeAhead() {
    ++figures.typeAheads;
    typedAhead_ = true;
    typedAheadNow_ = generating_;
    const int count = 1 + pick(40);
    for (int i = 0; i < count; ++i) type(chance(0.1) ? keys::kEnter : junkKey());
  }

  Key choice(std::string_view letters) {
    const char c = letters[static_cast<std::size_t>(pick(static_cast<int>(letters.size())))];
    return keys::character(chance(0.5) ? c : static_cast<char>(c - 'A' + 'a'));
  }

  void pressKey(Place place) {
    const bool ending = !keysLeft();
    switch (place) {
      case Place::MainMenu:
        if (ending || chance(0.02)) {
          endPressed_ = true;
          type(choice("E"));
          return;
        }
        if (chance(0.8)) {
          type(choice(chance(0.85) ? "ASMD" : "CIL"));
          if (pending_.back().code == 'I' || pending_.back().code == 'i') pageLetter_ = 'I';
          if (pending_.back().code == 'L' || pending_.back().code == 'l') pageLetter_ = 'L';
          return;
        }
        break;
      case Place::LevelMenu:
        if (ending || chance(0.08)) {
          type(choice("M"));
          return;
        }
        if (chance(0.8)) {
          type(choice("ABCDEFGHIJKL"));
          return;
        }
        break;
      case Place::Colour:
      case Place::PlayAgain:
      case Place::SamePair:
        if (chance(0.85)) {
          type(choice(ending && place == Place::PlayAgain ? "N" : "YN"));
          return;
        }
        break;
      case Place::Other:
        if (pageLetter_ != 0) figures.pagesOpened.insert(pageLetter_);
        break;
      default:
        break;
    }
    pageLetter_ = 0;
    type(chance(0.3) ? keys::kEnter : junkKey());
    if (chance(0.01)) typeAhead();
  }

  void typeLine(const Console& console, Place place) {
    pageLetter_ = 0;
    const bool ending = !keysLeft();
    switch (place) {
      case Place::Answer:
        // Keys typed ahead may already be in the line, even with the cursor where it began
        // (a cursor-left code is kept in the line and moves the cursor back).
        if (console.cursorRow() == 17 && console.cursorColumn() == 58 && !typedAhead_ &&
            namesReadable()) {
          typeAnswer(console);
          return;
        }
        break;
      case Place::QuestionCount: {
        constexpr std::array<const char*, 10> kCounts{"1", "2",   "3",  "1",   "2",
                                                      "0", "101", "-3", "2.5", "x"};
        if (ending || chance(0.9)) {
          typeEdited(ending ? "1" : kCounts[static_cast<std::size_t>(pick(10))]);
          return;
        }
        break;
      }
      case Place::PlayerCount: {
        constexpr std::array<const char*, 8> kCounts{"1", "2", "1", "2", "3", "0", " 2x", ""};
        if (ending || chance(0.9)) {
          typeEdited(ending ? "1" : kCounts[static_cast<std::size_t>(pick(8))]);
          return;
        }
        break;
      }
      case Place::Name: {
        constexpr std::array<const char*, 6> kNames{"Ann",    "Bob",     "  Cy  ",
                                                    "\"Di\"", "Ed, Lee", ""};
        if (chance(0.8)) {
          typeEdited(kNames[static_cast<std::size_t>(pick(6))]);
          return;
        }
        break;
      }
      default:
        break;
    }
    typeRandomLine();
  }

  // `text` with editing on the way: a wrong key rubbed out, or the whole line retyped.
  std::string withEditing(std::string_view text) {
    std::string keysTyped;
    for (char c : text) {
      if (chance(0.05)) keysTyped += "q\b";
      keysTyped += c;
    }
    if (chance(0.03)) keysTyped = "zz\x1b" + keysTyped;
    return keysTyped;
  }
  void typeEdited(std::string_view text) {
    for (char c : withEditing(text)) {
      type(c == '\b' ? keys::kBackspace : c == '\x1b' ? keys::kEscape : keys::character(c));
    }
    type(keys::kEnter);
  }

  // Any keys at all, sometimes more than the 255 a line holds, then Enter.
  void typeRandomLine() {
    const int length = chance(0.1) ? 250 + pick(60) : pick(12);
    for (int i = 0; i < length; ++i) type(lineKey());
    type(keys::kEnter);
  }

  // An answer typed whole at a fresh entry: the monkey knows what the line reads as and how
  // long it thought, so it knows what the feedback and the answer's time must be.
  void typeAnswer(const Console& console) {
    const Session& s = game_->session;
    const auto operands = questionOperands(console);
    const std::optional<double> expected =
        operands ? expectedAnswer(s.drillLetter, operands->first, operands->second) : std::nullopt;
    std::deque<Key> line;
    const auto add = [&](Key key) { line.push_back(key); };
    const int kind = pick(10);
    if (expected && kind < 6) {
      std::string digits = numberText(*expected).text;
      if (kind == 1) digits = numberText(*expected + 1).text;
      if (kind == 2) digits += chance(0.5) ? " 7" : "abc";
      if (kind == 3) digits = "+0" + digits.substr(1);
      for (char c : withEditing(digits)) {
        add(c == '\b' ? keys::kBackspace : c == '\x1b' ? keys::kEscape : keys::character(c));
      }
    } else {
      const int length = chance(0.1) ? 250 + pick(60) : pick(10);
      for (int i = 0; i < length; ++i) add(lineKey());
    }
    add(keys::kEnter);

    LineEditor editor;
    int bells = 0;
    for (const Key& key : line) {
      bells += key.code == 7 ? 1 : 0;
      editor.press(key);
      type(key);
    }
    if (!expected) return;
    const double typed = readNumber(editor.text());
    // Each bell echoed may wait for room in the speaker's queue: 4.5 ticks, and the chirp.
    const std::string question = "drill " + s.drillLetter + " level " + s.levelLetter +
                                 ", players " + std::to_string(s.playerCount) + ", row 12 \"" +
                                 console.rowText(12) + "\", row 15 \"" + console.rowText(15) +
                                 "\", expected " + numberText(*expected).text;
    prediction_ = Prediction{typed == *expected, editor.text(), thought_,
                             kTick * (2 + 4.5 * bells + 40), question};
  }

  static constexpr double kTick = kSecondsPerTick;

  struct Prediction {
    bool right;
    std::string line;
    double think;
    double slack;
    std::string question;  // what was asked, for the report of a fault
  };
  struct Tally {
    double answers = 0;
    double right = 0;
    double time = 0;
  };

  headless::VirtualClock& clock_;
  std::mt19937_64 random_;
  std::uint64_t budget_;
  Services* io_ = nullptr;
  Game* game_ = nullptr;
  std::deque<Key> pending_;
  bool awaited_ = false;
  bool endPressed_ = false;
  bool pauseSeen_ = false;
  bool typedAhead_ = false;     // keys typed ahead may not all have been read yet
  bool typedAheadNow_ = false;  // a burst typed along with the key for the present read
  bool generating_ = false;
  bool reportSeen_ = false;
  bool resultsSeen_ = false;
  char pageLetter_ = 0;
  double thought_ = 0;
  double lastPauseEnd_ = 0;
  Place lastPlace_ = Place::Other;
  std::optional<Prediction> prediction_;
  bool unreadable_ = false;  // a name with control codes disturbed this game's screens
  Tally soloTally_;
  std::array<Tally, 2> pairTally_{};
  std::uintptr_t menuDepth_ = 0;
  std::uintptr_t deepestEarly_ = 0;
  std::uintptr_t deepestLate_ = 0;
  std::int64_t blocksEarly_ = 0;
  std::int64_t blocksLate_ = 0;
  std::int64_t bytesEarly_ = 0;
  std::int64_t bytesLate_ = 0;
};

TEST(Monkey, PlaysEveryScreenWithRandomKeysUntilItEndsTheSession) {
  const std::uint64_t budget = fromEnvironment("ZORBLEY_MONKEY_KEYS", 200'000);
  const std::uint64_t seed = fromEnvironment("ZORBLEY_MONKEY_SEED", 20240607);
  headless::VirtualClock clock;
  SilentTone tone;
  Monkey monkey(clock, seed, budget);

  while (monkey.keysLeft() && monkey.failure.empty()) {
    Services io(Platform{monkey, monkey, tone, clock});
    io.setTerminate([](int status, const std::string& report) {
      throw headless::ProgramTerminated(status, report);
    });
    Game game{io, Session{}};
    monkey.startSession(io, game);
    try {
      runScreens(game, Screen{startGame});
    } catch (const headless::ProgramTerminated& ended) {
      FAIL() << "the game ended with a failure report: " << ended.report << " after "
             << monkey.figures.keys << " keys";
    }
    ASSERT_TRUE(monkey.endPressed()) << "the session ended without End The Session";
  }
  monkey.checkFlatAtEnd();
  EXPECT_EQ(monkey.failure, "");

  const Figures& f = monkey.figures;
  std::cout << "monkey: seed " << seed << ", " << f.keys << " keys, " << f.sessions << " sessions, "
            << f.screens << " screens, " << f.onePlayerGames << " one-player and " << f.pairGames
            << " two-player games, " << f.answers << " answers (" << f.rightAnswers << " right, "
            << f.predicted << " foreseen), " << f.typeAheads << " bursts typed ahead, "
            << f.unverifiedGames << " games left unchecked for control codes in a name, "
            << tone.changes << " tone changes, " << clock.now() / kTimerHz / 3600
            << " virtual hours\n";
  std::cout << "monkey: heap blocks at the main menu " << monkey.heapBlocksEarly() << " then "
            << monkey.heapBlocksLate() << "; stack below the main menu " << monkey.stackSpread()
            << " bytes\n";
  for (int p = 0; p < kPlaces; ++p) {
    std::cout << "  " << kPlaceNames[static_cast<std::size_t>(p)] << ": "
              << f.visits[static_cast<std::size_t>(p)] << " keys\n";
    EXPECT_GT(f.visits[static_cast<std::size_t>(p)], 0u)
        << "never reached: " << kPlaceNames[static_cast<std::size_t>(p)];
  }
  for (const char* drill : {"A1", "S1", "M1", "D1", "A2", "S2", "M2", "D2"}) {
    EXPECT_TRUE(f.drillsPlayed.contains(drill)) << "no answer in drill " << drill;
  }
  EXPECT_TRUE(f.pagesOpened.contains('I') && f.pagesOpened.contains('L'));
  EXPECT_GT(f.sessions, 1u);
  EXPECT_GT(f.onePlayerGames, 0u);
  EXPECT_GT(f.pairGames, 0u);
  EXPECT_GT(f.predicted, 0u);
}

}  // namespace
}  // namespace zorbley
