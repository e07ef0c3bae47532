// SPDX-License-Identifier: GPL-2.0-or-later
// Clock faults on the virtual clock: a game across midnight, and the time of day jumping an hour
// during an answer or during the six-second pause. Answer times and pauses run on the monotonic
// tick count, so every answer time is what the player took and every pause lasts six seconds,
// whatever the time of day does.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/screens.h"
#include "platform/headless/headless.h"
#include "tests/support/deadline.h"

namespace zorbley {
namespace {

constexpr double kTick = kSecondsPerTick;
constexpr std::int64_t kTicksPerHour = 65543;  // 3600 s of 18.2065 ticks
constexpr double kThinkSeconds = 4;

enum class Moment { GameStart, EachAnswer, EachPause };

struct ClockFault {
  const char* name;
  int players;
  Moment moment;
  std::optional<std::int64_t> setTicks;  // time of day set to this
  std::int64_t shiftTicks = 0;           // or moved by this
};

void PrintTo(const ClockFault& fault, std::ostream* os) { *os << fault.name; }

const std::vector<ClockFault> kFaults{
    // Three seconds before midnight when the first question shows: its answer spans midnight.
    {"MidnightDuringTheFirstAnswer", 1, Moment::GameStart, kTicksPerDay - 55, 0},
    {"MidnightDuringAPause", 1, Moment::EachPause, kTicksPerDay - 40, 0},
    {"BackAnHourDuringEachAnswer", 1, Moment::EachAnswer, std::nullopt, -kTicksPerHour},
    {"BackAnHourDuringEachPause", 1, Moment::EachPause, std::nullopt, -kTicksPerHour},
    {"ForwardAnHourDuringEachAnswer", 1, Moment::EachAnswer, std::nullopt, kTicksPerHour},
    {"PairGameAcrossMidnight", 2, Moment::GameStart, kTicksPerDay - 100, 0},
    {"PairGameBackAnHourDuringEachAnswer", 2, Moment::EachAnswer, std::nullopt, -kTicksPerHour},
    {"PairGameBackAnHourDuringEachPause", 2, Moment::EachPause, std::nullopt, -kTicksPerHour},
};

// Keys from a script; at the chosen moments the time of day is made to jump. The moments are
// seen where the game next looks for keys: an answer when its entry waits for the first key, a
// pause when "PLEASE WAIT" is on the screen.
class FaultyKeys final : public KeySource {
 public:
  FaultyKeys(headless::ScriptedKeys& script, headless::VirtualClock& clock, ClockFault fault)
      : script_(script), clock_(clock), fault_(fault) {}
  void watch(const Console& console) { console_ = &console; }

  std::optional<Key> pollKey() override {
    const bool pause = console_->rowText(23, 35, 11) == "PLEASE WAIT";
    if (pause && !inPause_) {
      pauseStarts.push_back(clock_.now());
      if (fault_.moment == Moment::EachPause) strike();
    }
    inPause_ = pause;
    return script_.pollKey();
  }

  void awaitingKey() override {
    if (console_->rowText(17, 23, 33) == "Enter your answer and press ENTER") {
      if (fault_.moment == Moment::EachAnswer) strike();
      if (fault_.moment == Moment::GameStart && !struck_) strike();
    }
    script_.awaitingKey();
  }

  std::vector<Instant> pauseStarts;
  int faults = 0;

 private:
  void strike() {
    struck_ = true;
    ++faults;
    if (fault_.setTicks) {
      clock_.setTicksSinceMidnight(*fault_.setTicks);
    } else {
      clock_.shiftTimeOfDay(fault_.shiftTicks);
    }
  }

  headless::ScriptedKeys& script_;
  headless::VirtualClock& clock_;
  ClockFault fault_;
  const Console* console_ = nullptr;
  bool inPause_ = false;
  bool struck_ = false;
};

// Records how long each "PLEASE WAIT" stays on the screen, and each answer's time as the game
// took it, read when its pause begins.
class PauseWatch final : public Display {
 public:
  explicit PauseWatch(headless::VirtualClock& clock) : clock_(clock) {}
  void watch(const Session& session) { session_ = &session; }
  void present(const Console& console, bool) override {
    const bool pause = console.rowText(23, 35, 11) == "PLEASE WAIT";
    if (pause && !inPause_) {
      start_ = clock_.now();
      answerTimes.push_back(secondsOf(session_->lastAnswerTime));
    }
    if (!pause && inPause_) {
      pauses.push_back(static_cast<double>(clock_.now() - start_) / static_cast<double>(kTimerHz));
    }
    inPause_ = pause;
  }
  std::vector<double> pauses;
  std::vector<double> answerTimes;

 private:
  headless::VirtualClock& clock_;
  const Session* session_ = nullptr;
  bool inPause_ = false;
  Instant start_ = 0;
};

class ClockFaults : public ::testing::TestWithParam<ClockFault> {};

TEST_P(ClockFaults, AnswerTimesAndPausesRunOnTheMonotonicClock) {
  const test::Deadline deadline;
  const ClockFault& fault = GetParam();
  constexpr int kQuestions = 3;
  headless::VirtualClock clock;
  headless::ScriptedKeys script(clock);
  clock.attach(script);
  clock.setTicksSinceMidnight(12 * kTicksPerHour);
  FaultyKeys keys(script, clock, fault);
  PauseWatch display(clock);
  headless::RecordingTone tone;
  Services io(Platform{display, keys, tone, clock});
  io.setTerminate([](int status, const std::string& report) {
    throw headless::ProgramTerminated(status, report);
  });
  Game game{io, Session{}};
  display.watch(game.session);
  keys.watch(io.console());

  // Every answer is 0, typed after four seconds' thought: always wrong, as every sum is at least
  // 2; its time is what matters here.
  script.type("Y").line(std::to_string(fault.players)).line("Ann");
  if (fault.players == 2) script.line("Bob");
  script.type("A").type("A").line(std::to_string(kQuestions));
  const int answers = kQuestions * fault.players;
  for (int i = 0; i < answers; ++i) script.think(kThinkSeconds).line("0");
  script.think(1).press(keys::kEnter);          // past the report, or the pair's results
  script.type(fault.players == 2 ? "N" : "M");  // no other game, or back from the level menu
  script.type("E");

  runScreens(game, Screen{startGame});

  EXPECT_TRUE(script.exhausted());
  EXPECT_GT(keys.faults, 0);
  ASSERT_EQ(display.pauses.size(), static_cast<std::size_t>(answers));
  ASSERT_EQ(display.answerTimes.size(), static_cast<std::size_t>(answers));
  for (int i = 0; i < answers; ++i) {
    // Six seconds on the tick count: within one tick of six seconds on the clock.
    EXPECT_GE(display.pauses[i], 6 - kTick) << "pause " << i + 1;
    EXPECT_LE(display.pauses[i], 6 + kTick) << "pause " << i + 1;
    EXPECT_GE(display.answerTimes[i], 0) << "answer " << i + 1;
    EXPECT_NEAR(display.answerTimes[i], kThinkSeconds, kTick) << "answer " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(TimeOfDay, ClockFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zorbley
