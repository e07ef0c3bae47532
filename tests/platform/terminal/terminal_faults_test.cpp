// SPDX-License-Identifier: GPL-2.0-or-later
// The real program in a pseudo-terminal under faults: signals and Ctrl-C at every kind of wait,
// a terminal shrunk and grown back mid-game, a terminal that goes away, and a burst of keys
// typed during a pause. Every wait is for what the test checks, with a timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/terminal/pty_checks.h"
#include "tests/platform/terminal/pty_session.h"
#include "tests/support/missing.h"

namespace zorbley::test {
namespace {

const std::string kProgram = ZORBLEY_PROGRAM;

// The master side of every pseudo-terminal this process has open.
std::set<int> openMasters() {
  std::set<int> masters;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target == "/dev/ptmx") masters.insert(std::stoi(entry.path().filename()));
  }
  return masters;
}

class GameInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kProgram)) ZORBLEY_SKIP_UNLESS_CI("the game is not built");
  }

  std::unique_ptr<PtySession> start(bool mute = true) {
    auto pty = std::make_unique<PtySession>(
        kProgram, mute ? std::vector<std::string>{"--mute"} : std::vector<std::string>{});
    EXPECT_TRUE(pty->waitForText(14, 32, "Type  Y   or   N")) << pty->screenDump();
    return pty;
  }
  // From the colour question to the first question's answer entry of a one-player addition
  // game of `questions` questions at level A.
  static void toFirstAnswer(PtySession& pty, int questions = 2) {
    pty.send("Y");
    ASSERT_TRUE(pty.waitForText(10, 23, "How many will be playing  1 or 2  ?")) << pty.screenDump();
    pty.send("1\r");
    ASSERT_TRUE(pty.waitForText(12, 27, "Hello, my name is Zorbley")) << pty.screenDump();
    pty.send("Ann\r");
    ASSERT_TRUE(pty.waitFor([&] { return pty.screenContains("letter of your CHOICE"); }))
        << pty.screenDump();
    pty.send("A");
    ASSERT_TRUE(pty.waitFor([&] { return pty.screenContains("Return to Main Menu"); }))
        << pty.screenDump();
    pty.send("A");
    ASSERT_TRUE(pty.waitFor([&] { return pty.screenContains("How many questions"); }))
        << pty.screenDump();
    pty.send(std::to_string(questions) + "\r");
    ASSERT_TRUE(pty.waitForText(17, 23, "Enter your answer and press ENTER")) << pty.screenDump();
  }
};

// --- Signals and Ctrl-C -------------------------------------------------------------------

enum class Moment { ColourQuestion, LineEntry, Pause, Tune };

struct SignalCase {
  const char* name;
  Moment moment;
  int signal;  // 0: Ctrl-C typed
  int status;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

std::vector<SignalCase> signalCases() {
  struct Way {
    const char* name;
    int signal;
    int status;
  };
  constexpr Way kWays[] = {{"Sigterm", SIGTERM, 143}, {"Sighup", SIGHUP, 129}, {"CtrlC", 0, 130}};
  struct When {
    const char* name;
    Moment moment;
  };
  constexpr When kMoments[] = {{"AtTheColourQuestion", Moment::ColourQuestion},
                               {"DuringALineEntry", Moment::LineEntry},
                               {"DuringThePause", Moment::Pause},
                               {"WhileATunePlays", Moment::Tune}};
  static std::vector<std::string> names;
  std::vector<SignalCase> cases;
  names.reserve(12);
  for (const When& when : kMoments) {
    for (const Way& way : kWays) {
      names.push_back(std::string(way.name) + when.name);
      cases.push_back({names.back().c_str(), when.moment, way.signal, way.status});
    }
  }
  return cases;
}

class SignalledGame : public GameInTerminal, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalledGame, RestoresTheTerminalAndExitsWith128PlusTheSignal) {
  const SignalCase& c = GetParam();
  // The tune case plays sound (silently, on the clock, where there is no sound device).
  auto pty = start(c.moment != Moment::Tune);
  switch (c.moment) {
    case Moment::ColourQuestion:
      break;
    case Moment::LineEntry:
      pty->send("Y");
      ASSERT_TRUE(pty->waitForText(10, 23, "How many will be playing  1 or 2  ?"));
      pty->send("1");
      ASSERT_TRUE(pty->waitFor([&] { return pty->screenContains("ENTER   1"); }))
          << pty->screenDump();
      break;
    case Moment::Pause:
    case Moment::Tune:
      toFirstAnswer(*pty);
      if (HasFatalFailure()) return;
      pty->send("0\r");  // every sum is at least 2: wrong, and the wrong tune plays
      ASSERT_TRUE(pty->waitForText(23, 35, "PLEASE WAIT")) << pty->screenDump();
      // The wrong tune lasts two seconds; the pause goes on four more.
      if (c.moment == Moment::Pause) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      ASSERT_TRUE(pty->screenContains("PLEASE WAIT"));
      break;
  }
  if (c.signal == 0) {
    pty->send("\x03");
  } else {
    pty->signal(c.signal);
  }
  EXPECT_EQ(exitCode(pty->waitExit()), c.status) << pty->screenDump();
  expectRestored(*pty);
}

INSTANTIATE_TEST_SUITE_P(Faults, SignalledGame, ::testing::ValuesIn(signalCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// --- The terminal's size --------------------------------------------------------------------

TEST_F(GameInTerminal, ShrunkTo40By10MidGameTheGameIsHeldAndComesBackWhole) {
  auto pty = start();
  toFirstAnswer(*pty);
  if (HasFatalFailure()) return;
  pty->send("1");
  ASSERT_TRUE(pty->waitForText(17, 58, "1")) << pty->screenDump();
  std::vector<std::string> before;
  for (int r = 1; r <= 25; ++r) before.push_back(pty->text(r, 1, 80));

  pty->resize(10, 40);
  ASSERT_TRUE(pty->waitFor([&] { return pty->screenContains("40 x 10."); }))
      << "no notice on the small terminal:\n"
      << pty->screenDump();
  // The notice fits the width: every word of it is on the screen.
  for (const char* word : {"Zorbley", "needs", "least", "80 x 25.", "make", "larger."}) {
    EXPECT_TRUE(pty->screenContains(word)) << word << "\n" << pty->screenDump();
  }
  pty->send("2\r");  // typed blind at the notice: dropped
  pty->drain(std::chrono::milliseconds(300));
  EXPECT_TRUE(pty->screenContains("40 x 10.")) << "the game went on behind the notice";
  pty->resize(25, 80);
  ASSERT_TRUE(pty->waitForText(17, 58, "1 ")) << pty->screenDump();
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(pty->text(r, 1, 80), before[static_cast<std::size_t>(r - 1)]) << "row " << r;
  }
  // The entry goes on from where it was.
  pty->send("2\r");
  ASSERT_TRUE(pty->waitForText(23, 35, "PLEASE WAIT")) << pty->screenDump();
  EXPECT_TRUE(pty->screenContains("Right !!") || pty->screenContains("Sorry Ann"));
  pty->signal(SIGTERM);
  EXPECT_EQ(exitCode(pty->waitExit()), 143);
}

// --- The terminal goes away ---------------------------------------------------------------

// Closed with the hang-up signal on, or ignored (started with nohup): either way the program
// notices, at once, and ends as the hang-up ends it.
class ClosedTerminal : public GameInTerminal, public ::testing::WithParamInterface<bool> {};

TEST_P(ClosedTerminal, EndsTheProgramWithinASecondAsAHangUpDoes) {
  const std::set<int> mastersBefore = openMasters();
  PtyOptions options;
  options.ignoreHangUp = GetParam();
  auto pty = std::make_unique<PtySession>(kProgram, std::vector<std::string>{"--mute"}, options);
  ASSERT_TRUE(pty->waitForText(14, 32, "Type  Y   or   N")) << pty->screenDump();
  toFirstAnswer(*pty);
  if (HasFatalFailure()) return;
  std::set<int> ours;
  for (int fd : openMasters()) {
    if (!mastersBefore.contains(fd)) ours.insert(fd);
  }
  ASSERT_EQ(ours.size(), 1u) << "cannot tell the session's master side";
  const int master = *ours.begin();

  // Close the master, as a terminal window does when it closes. /dev/null takes its place so
  // the session's own reads and its final close find a harmless descriptor.
  const auto closed = std::chrono::steady_clock::now();
  const int null = open("/dev/null", O_RDWR);
  ASSERT_GE(null, 0);
  ASSERT_EQ(dup2(null, master), master);
  close(null);

  const std::optional<int> status = pty->waitExit(std::chrono::seconds(1));
  const auto took = std::chrono::steady_clock::now() - closed;
  ASSERT_TRUE(status.has_value()) << "the program runs on after its terminal closed";
  EXPECT_LT(took, std::chrono::milliseconds(1100));
  // It ended as a hang-up ends it, whichever it noticed first: the signal or the failing
  // reads and writes.
  EXPECT_EQ(exitCode(status), 128 + SIGHUP);
}

INSTANTIATE_TEST_SUITE_P(Faults, ClosedTerminal, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "HangUpIgnored" : "HangUp"; });

// Started with the hang-up ignored (nohup): the signal alone leaves the game playing, as it was
// meant to; the others still end it.
TEST_F(GameInTerminal, AnIgnoredHangUpStaysIgnored) {
  PtyOptions options;
  options.ignoreHangUp = true;
  PtySession pty{kProgram, {"--mute"}, options};
  ASSERT_TRUE(pty.waitForText(14, 32, "Type  Y   or   N")) << pty.screenDump();
  pty.signal(SIGHUP);
  pty.send("Y");
  ASSERT_TRUE(pty.waitForText(10, 23, "How many will be playing  1 or 2  ?")) << pty.screenDump();
  pty.signal(SIGTERM);
  EXPECT_EQ(exitCode(pty.waitExit()), 128 + SIGTERM);
}

// --- A terminal that stops reading ------------------------------------------------------

// The system call the program is blocked in (/proc/PID/syscall), -1 when running or unknown.
long blockedIn(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return file >> number ? number : -1;
}

struct StallCase {
  const char* name;
  int signal;
};

class StalledTerminal : public GameInTerminal, public ::testing::WithParamInterface<StallCase> {};

// The terminal stops reading (output paused, a frozen connection) while the game redraws: the
// game blocks in a write. A terminating signal still ends it within a second, with the
// signal's status, and the terminal's modes are back even though its output never drained.
TEST_P(StalledTerminal, ASignalEndsTheGameWithinASecond) {
  auto pty = start();
  // Redraws, each a whole screen, until the terminal takes no more: the session no longer
  // reads.
  bool blocked = false;
  for (int i = 0; i < 5000 && !blocked; ++i) {
    kill(pty->pid(), SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Blocked writing, or waiting for the terminal to take more (the wait for keys is ppoll).
    const long call = blockedIn(pty->pid());
    blocked = call == SYS_write || call == SYS_poll;
  }
  ASSERT_TRUE(blocked) << "the game never blocked writing";
  const auto sent = std::chrono::steady_clock::now();
  kill(pty->pid(), GetParam().signal);
  // Waited for without reading: the program must end while the terminal still reads nothing.
  while (kill(pty->pid(), 0) == 0 &&
         std::chrono::steady_clock::now() - sent < std::chrono::seconds(3)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto took = std::chrono::steady_clock::now() - sent;
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_EQ(exitCode(pty->waitExit()), 128 + GetParam().signal);
  const struct termios now = pty->modes();
  EXPECT_EQ(now.c_lflag, pty->modesAtStart().c_lflag) << "echo, line mode and signals";
  EXPECT_EQ(now.c_iflag, pty->modesAtStart().c_iflag);
  EXPECT_EQ(now.c_oflag, pty->modesAtStart().c_oflag);
}

INSTANTIATE_TEST_SUITE_P(Faults, StalledTerminal,
                         ::testing::Values(StallCase{"Sigterm", SIGTERM},
                                           StallCase{"Sighup", SIGHUP}, StallCase{"Sigint", SIGINT},
                                           StallCase{"Sigquit", SIGQUIT}),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Started without a standard descriptor, or without TERM -----------------------------

// The program with standard input or output closed and standard error a pipe, with no display:
// what it says on standard error, and its status.
std::pair<std::string, int> runClosing(int closed) {
  int error[2];
  if (pipe(error) != 0) return {"pipe failed", -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, closed);
  std::string program = kProgram, mute = "--mute";
  char* argv[] = {program.data(), mute.data(), nullptr};
  std::string term = "TERM=xterm", path = "PATH=/usr/bin:/bin";
  char* envp[] = {term.data(), path.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  close(error[1]);
  std::string said;
  char bytes[256];
  for (ssize_t n; spawned == 0 && (n = read(error[0], bytes, sizeof bytes)) > 0;) {
    said.append(bytes, static_cast<std::size_t>(n));
  }
  close(error[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return {"not started", -1};
  return {said, exitCode(status)};
}

TEST_F(GameInTerminal, WithStandardInputOrOutputClosedItRefusesOnOneLine) {
  for (int closed : {STDIN_FILENO, STDOUT_FILENO}) {
    const auto [said, status] = runClosing(closed);
    EXPECT_EQ(said, "zorbley: standard input and output must be a terminal\n") << closed;
    EXPECT_EQ(status, 2) << closed;
  }
}

// With standard error closed the game plays on the terminal, and what it opens takes none of
// the three numbers: standard error is /dev/null, and both ends of its wake pipe are its own.
TEST_F(GameInTerminal, WithStandardErrorClosedThePipeIsItsOwn) {
  PtyOptions options;
  options.closed = {STDERR_FILENO};
  PtySession pty{kProgram, {"--mute"}, options};
  ASSERT_TRUE(pty.waitForText(14, 32, "Type  Y   or   N")) << pty.screenDump();
  const std::string fds = "/proc/" + std::to_string(pty.pid()) + "/fd/";
  EXPECT_EQ(std::filesystem::read_symlink(fds + "2"), "/dev/null");
  int pipeEnds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fds)) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with("pipe:")) {
      ++pipeEnds;
      EXPECT_GT(std::stoi(entry.path().filename()), STDERR_FILENO) << target;
    }
  }
  EXPECT_EQ(pipeEnds, 2);
  pty.send("Y");
  EXPECT_TRUE(pty.waitForText(10, 23, "How many will be playing  1 or 2  ?")) << pty.screenDump();
}

TEST_F(GameInTerminal, WithoutTermItSaysTermIsNotSet) {
  for (const char* term : {"", "TERM="}) {
    PtyOptions options;
    options.term = "";
    if (*term != '\0') options.environment = {term};
    PtySession pty{kProgram, {"--mute"}, options};
    EXPECT_EQ(exitCode(pty.waitExit()), 2);
    EXPECT_NE(pty.output().find("zorbley: TERM is not set"), std::string::npos) << pty.output();
  }
}

// A terminal declaring the largest size there is, at the start or midway: the game starts and
// goes on, a redraw writes a bounded amount (the far margins are left as they are), and at a
// size the emulator holds again the screen is whole.
TEST_F(GameInTerminal, AHugeTerminalNeitherStopsTheGameNorFloodsIt) {
  for (const bool atStart : {true, false}) {
    PtyOptions options;
    if (atStart) options.declared = std::pair{65535, 65535};
    PtySession pty{kProgram, {"--mute"}, options};
    if (!atStart) {
      ASSERT_TRUE(pty.waitForText(14, 32, "Type  Y   or   N")) << pty.screenDump();
      pty.declareSize(65535, 65535);
    }
    const std::uint64_t before = pty.bytesRead();
    pty.drain(std::chrono::milliseconds(300));
    EXPECT_LT(pty.bytesRead() - before, 1'000'000u) << atStart;
    EXPECT_FALSE(pty.waitExit(std::chrono::milliseconds(0)).has_value()) << atStart;
    pty.resize(25, 80);
    ASSERT_TRUE(pty.waitForText(14, 32, "Type  Y   or   N")) << atStart << pty.screenDump();
    pty.send("Y");
    EXPECT_TRUE(pty.waitForText(10, 23, "How many will be playing  1 or 2  ?"))
        << atStart << pty.screenDump();
  }
}

// --- What a terminal sends besides keys -----------------------------------------------

TEST_F(GameInTerminal, StrayBytesInANameLoseNoKeys) {
  auto pty = start();
  pty->send("Y");
  ASSERT_TRUE(pty->waitForText(10, 23, "How many will be playing  1 or 2  ?")) << pty->screenDump();
  pty->send("1\r");
  ASSERT_TRUE(pty->waitForText(12, 27, "Hello, my name is Zorbley")) << pty->screenDump();
  // A byte that is no UTF-8 at all, and a lead byte without its continuation: each is a key
  // without a character (a blank), and every key around them arrives.
  pty->send("\x41\xff\x42\x43\x20\x44\xc3\x45\x46");
  ASSERT_TRUE(pty->waitForText(14, 60, "A BC D EF")) << pty->screenDump();
  pty->signal(SIGTERM);
  EXPECT_EQ(exitCode(pty->waitExit()), 143);
}

TEST_F(GameInTerminal, ReportsFromTheTerminalChooseNothingAtTheMainMenu) {
  auto pty = start();
  // Mouse and focus reports are turned off at the start, and not turned on again.
  EXPECT_NE(pty->output().find("\x1b[?1000l"), std::string::npos);
  EXPECT_NE(pty->output().find("\x1b[?1006l"), std::string::npos);
  EXPECT_NE(pty->output().find("\x1b[?1004l"), std::string::npos);
  pty->send("Y");
  ASSERT_TRUE(pty->waitForText(10, 23, "How many will be playing  1 or 2  ?")) << pty->screenDump();
  pty->send("1\r");
  ASSERT_TRUE(pty->waitForText(12, 27, "Hello, my name is Zorbley")) << pty->screenDump();
  pty->send("Ann\r");
  ASSERT_TRUE(pty->waitFor([&] { return pty->screenContains("letter of your CHOICE"); }))
      << pty->screenDump();
  const std::string menu = pty->screenDump();
  // A mouse click and release, focus out and in, a device-attributes reply, a colour reply and
  // a paste's markers: each would have been a menu choice.
  pty->send(
      "\x1b[<0;10;10M\x1b[<0;10;10m\x1b[O\x1b[I\x1b[?1;2c\x1b]11;rgb:0000/0000/0000\x07"
      "\x1b[200~\x1b[201~");
  pty->drain(std::chrono::milliseconds(300));
  EXPECT_EQ(pty->screenDump(), menu) << "a report was taken for a key";
  // The keys after them are read as ever.
  pty->send("\x1b[M !!A");
  ASSERT_TRUE(pty->waitFor([&] { return pty->screenContains("Return to Main Menu"); }))
      << pty->screenDump();
  pty->signal(SIGTERM);
  EXPECT_EQ(exitCode(pty->waitExit()), 143);
  EXPECT_EQ(pty->output().find("\x1b[?1000h"), std::string::npos);
  EXPECT_EQ(pty->output().find("\x1b[?1004h"), std::string::npos);
  expectRestored(*pty);
}

// --- Keys typed ahead ---------------------------------------------------------------------

TEST_F(GameInTerminal, TenThousandKeysTypedDuringAPauseAreAllDeliveredInOrder) {
  auto pty = start();
  toFirstAnswer(*pty);
  if (HasFatalFailure()) return;
  pty->send("0\r");
  ASSERT_TRUE(pty->waitForText(23, 35, "PLEASE WAIT")) << pty->screenDump();

  // Digits to keep, each followed by pairs of "x" and Backspace: a key lost, doubled or out of
  // order leaves an "x" on the line or rubs out a digit.
  constexpr int kKeys = 10000;
  constexpr int kPairsPerDigit = 39;
  std::string burst;
  std::string line;
  while (static_cast<int>(burst.size()) < kKeys) {
    if (static_cast<int>(burst.size()) + 1 + 2 * kPairsPerDigit <= kKeys) {
      const char digit = static_cast<char>('0' + line.size() % 10);
      burst += digit;
      line += digit;
      for (int i = 0; i < kPairsPerDigit; ++i) burst += "x\x7f";
    } else {
      burst += "x\x7f";
    }
  }
  ASSERT_EQ(burst.size(), static_cast<std::size_t>(kKeys));
  for (std::size_t at = 0; at < burst.size(); at += 256) {
    pty->send(std::string_view(burst).substr(at, 256));
    pty->drain(std::chrono::milliseconds(1));
  }

  // The next question's entry gets the whole burst: its line, from row 17, column 58, wrapping.
  const std::string shown = line.substr(0, 23);
  ASSERT_TRUE(pty->waitForText(17, 58, shown, std::chrono::seconds(15))) << pty->screenDump();
  ASSERT_TRUE(pty->waitFor(
      [&] {
        std::string echo = pty->text(17, 58, 23) + pty->text(18, 1, 80) + pty->text(19, 1, 80);
        return echo.substr(0, line.size() + 1) == line + " ";
      },
      std::chrono::seconds(10)))
      << pty->screenDump();
  pty->signal(SIGTERM);
  EXPECT_EQ(exitCode(pty->waitExit()), 143);
}

}  // namespace
}  // namespace zorbley::test
