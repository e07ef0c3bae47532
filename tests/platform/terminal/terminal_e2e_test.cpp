// SPDX-License-Identifier: GPL-2.0-or-later
// The real program and the probe program in a pseudo-terminal, read back through a terminal
// emulator: what the screen shows, cell by cell, and what the terminal is left like.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "console/speaker.h"
#include "platform/audio/sample_clock.h"
#include "platform/audio/square_synth.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/palette.h"
#include "tests/platform/terminal/probe_tune.h"
#include "tests/platform/terminal/pty_checks.h"
#include "tests/platform/terminal/pty_session.h"
#include "tests/support/missing.h"

namespace zorbley::test {
namespace {

using terminal::glyphOf;
using terminal::kCubeColours;

const std::string kProgram = ZORBLEY_PROGRAM;
const std::string kProbe = ZORBLEY_PROBE;

void requireProgram() {
  if (!std::filesystem::exists(kProgram)) ZORBLEY_SKIP_UNLESS_CI("the game is not built");
}

// --- The probe's test screen --------------------------------------------------------------

class ProbeScreen : public ::testing::Test {
 protected:
  PtySession pty{kProbe, {"screen", "--mute"}};
  void SetUp() override { ASSERT_TRUE(pty.waitForText(20, 1, "Type: ")) << pty.screenDump(); }
};

TEST_F(ProbeScreen, ColoursAreTheFixedCubeColours) {
  EXPECT_EQ(pty.text(1, 1, 11), "Probe ready");
  for (int colour = 0; colour < 16; ++colour) {
    const ScreenCell cell = pty.cell(3, 1 + 2 * colour);
    EXPECT_EQ(cell.character, U'X');
    EXPECT_EQ(cell.foreground, kCubeColours[colour]) << "colour " << colour;
    EXPECT_EQ(cell.background, kCubeColours[colour == 0 ? 7 : 0]) << "colour " << colour;
    EXPECT_FALSE(cell.blink);
  }
  EXPECT_EQ(kCubeColours[6], 130);  // brown, (175, 95, 0): not dark yellow
  const ScreenCell blink = pty.cell(3, 40);
  EXPECT_TRUE(blink.blink);
  EXPECT_EQ(blink.foreground, kCubeColours[14]);
  EXPECT_EQ(blink.background, kCubeColours[1]);
}

TEST_F(ProbeScreen, EveryByteShowsItsGlyph) {
  for (int byte = 0; byte < 256; ++byte) {
    const ScreenCell cell = pty.cell(5 + byte / 32, 1 + byte % 32);
    EXPECT_EQ(cell.character, glyphOf(static_cast<std::uint8_t>(byte))) << "byte " << byte;
    EXPECT_EQ(cell.foreground, kCubeColours[15]);
    EXPECT_EQ(cell.background, kCubeColours[1]);
  }
}

TEST_F(ProbeScreen, TypedControlsAndEscapesAreShownAsGlyphs) {
  // Ctrl-A, an escape sequence's text, Ctrl-N, Ctrl-B, an accented letter and a character the
  // code page lacks (a key without a character: byte 0, shown as a blank).
  pty.send("\x01[2J\x0e\x02\xc3\xa9\xe2\x82\xac\r");
  ASSERT_TRUE(pty.waitForText(22, 1, "Got 1: [☺[2J♫☻é ]")) << pty.screenDump();
  EXPECT_EQ(pty.text(1, 1, 11), "Probe ready");  // nothing cleared the screen
  EXPECT_EQ(pty.output().find("\x1b[2J", pty.output().size() / 2), std::string::npos);
}

TEST_F(ProbeScreen, ResizedSmallerShowsANoticeAndComesBackWhole) {
  pty.resize(20, 60);
  ASSERT_TRUE(pty.waitFor([&] { return pty.screenContains("60 x 20"); })) << pty.screenDump();
  EXPECT_TRUE(pty.screenContains("80 x 25"));
  pty.resize(25, 80);
  ASSERT_TRUE(pty.waitForText(1, 1, "Probe ready")) << pty.screenDump();
  ASSERT_TRUE(pty.waitForText(20, 1, "Type: "));
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(pty.cell(5 + byte / 32, 1 + byte % 32).character,
              glyphOf(static_cast<std::uint8_t>(byte)));
  }
  // Typing still works, and the echo lands where the entry was.
  pty.send("42\r");
  EXPECT_TRUE(pty.waitForText(22, 1, "Got 1: [42]")) << pty.screenDump();
}

TEST_F(ProbeScreen, ALargerTerminalShowsTheScreenCentredInTheBorderColour) {
  pty.resize(31, 100);
  const std::pair<int, int> margin[] = {{1, 1}, {31, 100}, {15, 5}, {15, 95}, {2, 50}};
  // The redraw arrives in pieces: wait for the whole of it, then look at each cell.
  const auto redrawn = [&] {
    for (const auto& [row, column] : margin) {
      if (pty.cell(row, column).background != kCubeColours[1]) return false;
    }
    return pty.text(4, 11, 11) == "Probe ready" &&
           pty.cell(6, 11 + 2 * 14).foreground == kCubeColours[14];
  };
  ASSERT_TRUE(pty.waitFor(redrawn)) << pty.screenDump();
  for (const auto& [row, column] : margin) {
    EXPECT_EQ(pty.cell(row, column).background, kCubeColours[1]) << row << "," << column;
  }
  EXPECT_EQ(pty.cell(6, 11 + 2 * 14).foreground, kCubeColours[14]);
}

TEST_F(ProbeScreen, SuspendedByCtrlZAndResumedWhole) {
  pty.send("\x1a");
  ASSERT_TRUE(pty.waitFor([&] { return !pty.alternateScreen(); }));
  // Stopped, with the terminal given back.
  ASSERT_TRUE(pty.waitFor([&] {
    std::ifstream stat("/proc/" + std::to_string(pty.pid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'T';
  }));
  expectRestored(pty);
  pty.signal(SIGCONT);
  ASSERT_TRUE(pty.waitFor([&] { return pty.alternateScreen(); }));
  ASSERT_TRUE(pty.waitForText(1, 1, "Probe ready")) << pty.screenDump();
  EXPECT_EQ(pty.cell(5, 2).character, U'☺');
  pty.send("7\r");
  EXPECT_TRUE(pty.waitForText(22, 1, "Got 1: [7]"));
}

// Terminals with fewer colours: the nearest ones (bright by bold on 8), or attributes only.
struct DepthCase {
  const char* term;
  ScreenCell yellowOnBlack, blackOnWhite, brownOnBlack, blinkingYellowOnBlue;
};

class ProbeColourDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ProbeColourDepth, ColoursOnTheTerminalsOwnPalette) {
  const DepthCase& c = GetParam();
  PtySession pty{kProbe, {"screen", "--mute"}, PtyOptions{25, 80, c.term, {}, false, {}, {}}};
  ASSERT_TRUE(pty.waitForText(20, 1, "Type: ")) << pty.screenDump();
  const auto expectCell = [&](int column, const ScreenCell& want, const char* what) {
    const ScreenCell got = pty.cell(3, column);
    EXPECT_EQ(got.foreground, want.foreground) << what;
    EXPECT_EQ(got.background, want.background) << what;
    EXPECT_EQ(got.bold, want.bold) << what;
    EXPECT_EQ(got.blink, want.blink) << what;
    EXPECT_EQ(got.reverse, want.reverse) << what;
  };
  expectCell(1 + 2 * 14, c.yellowOnBlack, "yellow on black");
  expectCell(1, c.blackOnWhite, "black on white");
  expectCell(1 + 2 * 6, c.brownOnBlack, "brown on black");
  expectCell(40, c.blinkingYellowOnBlue, "blinking yellow on blue");
  EXPECT_EQ(pty.cell(5, 2).character, U'☺');
}

// ScreenCell fields: character, foreground, background, bold, blink, reverse.
INSTANTIATE_TEST_SUITE_P(Terminals, ProbeColourDepth,
                         ::testing::Values(DepthCase{"xterm",
                                                     {U'X', 3, 0, true, false, false},
                                                     {U'X', 0, 7, false, false, false},
                                                     {U'X', 3, 0, false, false, false},
                                                     {U'X', 3, 4, true, true, false}},
                                           DepthCase{"vt100",
                                                     {U'X', -1, -1, true, false, false},
                                                     {U'X', -1, -1, false, false, true},
                                                     {U'X', -1, -1, false, false, false},
                                                     {U'X', -1, -1, true, true, true}}),
                         [](const auto& test) { return std::string(test.param.term); });

// vt100 has padding in its cup, el and sgr0, and paces the output itself (xon): the padding is
// left out, as curses leaves it out, not sent as NULs at the terminal's speed.
TEST(ProbePadding, ATerminalThatPacesItselfIsSentNone) {
  PtySession pty{kProbe, {"screen", "--mute"}, PtyOptions{25, 80, "vt100", {}, false, {}, {}}};
  ASSERT_TRUE(pty.waitForText(20, 1, "Type: ")) << pty.screenDump();
  EXPECT_EQ(pty.output().find('\0'), std::string::npos);
}

struct RefusedCase {
  const char* term;
  const char* reason;
};

TEST(ProbeTerminalType, TerminalsTheScreenCannotBeShownOnAreRefused) {
  const RefusedCase cases[] = {{"dumb", "cannot place the cursor"},
                               {"zorbley-no-such-terminal", "cannot use the terminal type"}};
  for (const RefusedCase& c : cases) {
    PtySession pty{kProbe, {"screen", "--mute"}, PtyOptions{25, 80, c.term, {}, false, {}, {}}};
    EXPECT_EQ(exitCode(pty.waitExit()), 2) << c.term;
    EXPECT_NE(pty.output().find(c.reason), std::string::npos) << pty.output();
    expectRestored(pty);
  }
}

struct LeaveCase {
  const char* name;
  int signal;  // 0: Ctrl-C typed
  int status;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class ProbeLeaves : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(ProbeLeaves, RestoresTheTerminalAndExitsWith128PlusTheSignal) {
  PtySession pty{kProbe, {"screen", "--mute"}};
  ASSERT_TRUE(pty.waitForText(20, 1, "Type: "));
  ASSERT_TRUE(pty.alternateScreen());
  if (GetParam().signal == 0) {
    pty.send("12\x03");
  } else {
    pty.signal(GetParam().signal);
  }
  EXPECT_EQ(exitCode(pty.waitExit()), GetParam().status);
  expectRestored(pty);
}

// Every signal whose default action ends the program and that can wait for the game ends it
// as the terminate signal does.
INSTANTIATE_TEST_SUITE_P(
    Signals, ProbeLeaves,
    ::testing::Values(
        LeaveCase{"CtrlC", 0, 130}, LeaveCase{"Interrupt", SIGINT, 130},
        LeaveCase{"Terminate", SIGTERM, 143}, LeaveCase{"HangUp", SIGHUP, 129},
        LeaveCase{"Quit", SIGQUIT, 128 + SIGQUIT}, LeaveCase{"BrokenPipe", SIGPIPE, 128 + SIGPIPE},
        LeaveCase{"User1", SIGUSR1, 128 + SIGUSR1}, LeaveCase{"User2", SIGUSR2, 128 + SIGUSR2},
        LeaveCase{"Alarm", SIGALRM, 128 + SIGALRM}, LeaveCase{"CpuLimit", SIGXCPU, 128 + SIGXCPU},
        LeaveCase{"FileSizeLimit", SIGXFSZ, 128 + SIGXFSZ},
        LeaveCase{"VirtualAlarm", SIGVTALRM, 128 + SIGVTALRM},
        LeaveCase{"Profiling", SIGPROF, 128 + SIGPROF}, LeaveCase{"Power", SIGPWR, 128 + SIGPWR},
        LeaveCase{"RealTime", SIGRTMIN + 3, 128 + SIGRTMIN + 3}),
    [](const auto& test) { return std::string(test.param.name); });

// A crash leaves the terminal as it was found, and the program still ends as the crash would
// have ended it: killed by the signal, or, where a sanitizer's runtime handles the signal
// (segmentation fault, bus error, arithmetic error), with that runtime's status 1.
struct CrashCase {
  const char* name;
  const char* mode;  // "screen": the signal is sent; "segv", "abort": the probe crashes itself
  int signal;
};

void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class ProbeCrashes : public ::testing::TestWithParam<CrashCase> {};

int crashStatus(int signal) {
#if defined(ZORBLEY_SANITIZED)
  if (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE) return 1;
#endif
  return 200 + signal;  // the session leader's report of a program killed by the signal
}

TEST_P(ProbeCrashes, RestoreTheTerminalAndEndWithTheCrashsOwnStatus) {
  const CrashCase& c = GetParam();
  const struct rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // the crash needs no core file here
  PtySession pty{kProbe, {c.mode, "--mute"}};
  const std::string_view ready = std::string_view(c.mode) == "screen" ? "Probe ready" : "Crashing";
  ASSERT_TRUE(pty.waitForText(1, 1, ready)) << pty.screenDump();
  ASSERT_TRUE(pty.alternateScreen());
  if (std::string_view(c.mode) == "screen") {
    pty.signal(c.signal);
  } else {
    pty.send("x");
  }
  EXPECT_EQ(exitCode(pty.waitExit(20s)), crashStatus(c.signal));
  expectRestored(pty);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProbeCrashes,
                         ::testing::Values(CrashCase{"NullPointerWrite", "segv", SIGSEGV},
                                           CrashCase{"AbortCalled", "abort", SIGABRT},
                                           CrashCase{"SegmentationFault", "screen", SIGSEGV},
                                           CrashCase{"BusError", "screen", SIGBUS},
                                           CrashCase{"ArithmeticError", "screen", SIGFPE},
                                           CrashCase{"IllegalInstruction", "screen", SIGILL},
                                           CrashCase{"Abort", "screen", SIGABRT},
                                           CrashCase{"Trap", "screen", SIGTRAP},
                                           CrashCase{"BadSystemCall", "screen", SIGSYS}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ProbeFailure, ReportLineIsPrintedAfterTheTerminalIsRestored) {
  PtySession pty{kProbe, {"fail", "--mute"}};
  EXPECT_EQ(exitCode(pty.waitExit()), 1);
  expectRestored(pty);
  const std::string& out = pty.output();
  const auto report = out.find("Error 5  at pgm-ctr:");
  ASSERT_NE(report, std::string::npos) << out;
  const auto leftAlternate = out.rfind("\x1b[?1049l");
  ASSERT_NE(leftAlternate, std::string::npos);
  EXPECT_GT(report, leftAlternate);
}

// While the notice shows, the program is held: keys typed at it are dropped, and the clock
// stands still, so neither a key wait's time nor a pause runs on. Keys typed before stay.
TEST(ProbeHeld, TheTooSmallNoticeHoldsTheClockAndDropsTheKeysTypedAtIt) {
  PtySession pty{kProbe, {"held", "--mute"}};
  ASSERT_TRUE(pty.waitForText(1, 1, "Holding")) << pty.screenDump();
  pty.resize(25, 79);
  ASSERT_TRUE(pty.waitFor([&] { return pty.screenContains("79 x 25."); })) << pty.screenDump();
  pty.drain(1500ms);
  pty.send("z");  // typed blind
  pty.drain(100ms);
  pty.resize(25, 80);
  ASSERT_TRUE(pty.waitForText(1, 1, "Holding")) << pty.screenDump();
  pty.send("q");
  ASSERT_TRUE(pty.waitFor([&] { return pty.text(2, 1, 10) == "Key 113 af"; })) << pty.screenDump();
  const double took = std::stod(pty.text(2, 15, 6));
  EXPECT_LT(took, 1.0) << "the time the notice was up was counted";

  // A key typed ahead during the pause, before the notice, is kept.
  ASSERT_TRUE(pty.waitForText(3, 1, "Pausing")) << pty.screenDump();
  pty.send("k");
  pty.drain(50ms);
  pty.resize(20, 60);
  ASSERT_TRUE(pty.waitFor([&] { return pty.screenContains("60 x 20."); })) << pty.screenDump();
  pty.drain(2500ms);
  pty.resize(25, 80);
  ASSERT_TRUE(pty.waitForText(1, 1, "Holding")) << pty.screenDump();
  EXPECT_EQ(pty.text(3, 1, 7), "Pausing") << "the pause ended while the notice showed";
  ASSERT_TRUE(pty.waitForText(3, 1, "Paused ")) << pty.screenDump();
  EXPECT_TRUE(pty.waitForText(4, 1, "Then 107")) << pty.screenDump();
}

TEST(ProbeStart, RunningOutOfDescriptorsIsSaidSo) {
  // Each limit runs out at another step of the start: the wake pipe, the terminal's
  // description, the standard error's stand-in.
#if defined(ZORBLEY_SANITIZED)
  const std::vector<int> limits = {5, 6};  // with 4, the sanitizer's runtime cannot report
#else
  const std::vector<int> limits = {4, 5, 6};
#endif
  for (const int limit : limits) {
    PtySession pty{
        "/bin/sh",
        {"-c", "ulimit -n " + std::to_string(limit) + "; exec " + kProbe + " screen --mute"}};
    const int status = exitCode(pty.waitExit());
    if (status == 2) {
      EXPECT_NE(pty.output().find("cannot start: too many open files"), std::string::npos)
          << limit << ": " << pty.output();
      EXPECT_EQ(pty.output().find("terminal type"), std::string::npos) << pty.output();
    } else {
      ADD_FAILURE() << "with " << limit << " descriptors: status " << status;
    }
    expectRestored(pty);
  }
}

// --- Keys through the terminal ------------------------------------------------------------

struct KeyCase {
  const char* bytes;
  int code;
  int scan;
};

TEST(ProbeKeys, TerminalKeysArriveAsPcKeys) {
  PtySession pty{kProbe, {"keys", "--mute"}};
  ASSERT_TRUE(pty.waitForText(1, 1, "Keys"));
  const KeyCase cases[] = {
      {"a", 97, 0x1E},      {"Z", 90, 0x2C},    {"\r", 13, 0x1C},     {"\x7f", 8, 0x0E},
      {"\b", 8, 0x0E},      {"\t", 9, 0x0F},    {"\x1b", 27, 1},      {"\x1b[D", 0, 75},
      {"\x1bOD", 0, 75},    {"\x1b[A", 0, 72},  {"\x1b[B", 0, 80},    {"\x1b[C", 0, 77},
      {"\x1b[H", 0, 71},    {"\x1b[F", 0, 79},  {"\x1b[2~", 0, 82},   {"\x1b[3~", 0, 83},
      {"\x1b[5~", 0, 73},   {"\x1b[6~", 0, 81}, {"\x1bOP", 0, 59},    {"\x1b[21~", 0, 68},
      {"\x1b[24~", 0, 134}, {"\x05", 5, 0x12},  {"\xc3\xbc", 129, 0}, {"\xc2\xa3", 156, 0},
  };
  int count = 0;
  for (const KeyCase& c : cases) {
    ++count;
    pty.send(c.bytes);
    const std::string expected = "Key " + std::to_string(count) + ": " + std::to_string(c.code) +
                                 " " + std::to_string(c.scan) + " ";
    ASSERT_TRUE(pty.waitForText(2, 1, expected))
        << "bytes for key " << count << ": " << pty.text(2, 1, 30);
  }
  // Keys typed at once arrive in order, none lost.
  pty.send("xyz\x1b[Dq");
  EXPECT_TRUE(pty.waitForText(2, 1, "Key " + std::to_string(count + 5) + ": 113 16 "));
}

// --- Sound --------------------------------------------------------------------------------

std::vector<std::int16_t> readSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST(ProbeSound, DiskDriverSamplesHaveTheTunesPitchesAndLengths) {
  const std::string file =
      ::testing::TempDir() + "zorbley_tune_" + std::to_string(getpid()) + ".raw";
  {
    PtySession pty{kProbe,
                   {"tune"},
                   PtyOptions{25,
                              80,
                              "xterm-256color",
                              {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file},
                              false,
                              {},
                              {}}};
    ASSERT_EQ(exitCode(pty.waitExit(30s)), 0) << pty.screenDump();
    expectRestored(pty);
    EXPECT_EQ(pty.output().find("CRITICAL"), std::string::npos);
  }
  const std::vector<std::int16_t> x = readSamples(file);
  std::filesystem::remove(file);
  ASSERT_GT(x.size(), 48000u);

  // The expected notes, in units and in samples from the tune's first unit.
  struct Expected {
    int frequency;
    std::uint32_t divisor;
    std::uint64_t start, end;
  };
  std::vector<Expected> notes;
  std::uint64_t units = 0;
  const auto sampleOf = [](std::uint64_t unit) { return unit * 48000 * 2048 / 1193182; };
  for (int i = 0; i < kProbeRepeats; ++i) {
    for (const ProbeNote& note : kProbePhrase) {
      const std::uint32_t u = unitsFor(note.ticks);
      notes.push_back(
          {note.frequency, divisorFor(note.frequency), sampleOf(units), sampleOf(units + u)});
      units += u;
    }
  }

  // Onset and end at half level (the fades are symmetric about the note's own sample).
  const double half = 0.5 * audio::SquareSynth::kLevel * 32767;
  std::size_t first = 0, last = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) >= half) {
      if (first == 0) first = i;
      last = i;
    }
  }
  ASSERT_GT(last, first);
  // Whole-tune length to within a few samples: the units keep time, nothing drifts.
  EXPECT_NEAR(static_cast<double>(last + 1 - first), static_cast<double>(notes.back().end), 3.0);
  // The start of the tune: the first unit's sample, half a fade later.
  const double origin = static_cast<double>(first) - audio::SquareSynth::kFadeSamples / 2.0;

  // Zero crossings, to the fraction of a sample.
  std::vector<double> crossings;
  for (std::size_t i = first; i + 1 < last; ++i) {
    if ((x[i] < 0) != (x[i + 1] < 0)) {
      crossings.push_back(static_cast<double>(i) +
                          static_cast<double>(x[i]) / static_cast<double>(x[i] - x[i + 1]));
    }
  }
  // Each note's pitch from the crossings well inside it; no gap anywhere.
  for (std::size_t n = 0; n < notes.size(); ++n) {
    const Expected& note = notes[n];
    const double halfPeriod = 48000.0 * note.divisor / 1193182.0 / 2.0;
    const double from = origin + static_cast<double>(note.start) + halfPeriod + 4;
    const double to = origin + static_cast<double>(note.end) - halfPeriod - 4;
    std::vector<double> inside;
    for (double t : crossings) {
      if (t >= from && t <= to) inside.push_back(t);
    }
    if (inside.size() < 3) continue;  // too short to measure at this pitch
    const double measured =
        (inside.back() - inside.front()) / static_cast<double>(inside.size() - 1);
    EXPECT_NEAR(measured / halfPeriod, 1.0, 0.01)
        << "note " << n << " (" << note.frequency << " Hz)";
  }
  double longestGap = 0;
  for (std::size_t i = 1; i < crossings.size(); ++i) {
    longestGap = std::max(longestGap, crossings[i] - crossings[i - 1]);
  }
  EXPECT_LT(longestGap, 48000.0 * divisorFor(300) / 1193182.0 / 2.0 + 3) << "a gap in the tune";
}

TEST(ProbeSound, NoSoundDeviceKeepsSilentAndPlaysOnTheClock) {
  // A device that does not exist: the sound library fails, its error messages are held back,
  // and the player runs on the clock so the tune still ends.
  PtySession pty{kProbe,
                 {"tune"},
                 PtyOptions{25,
                            80,
                            "xterm-256color",
                            {"SDL_AUDIODRIVER=alsa", "AUDIODEV=zorbley_none"},
                            false,
                            {},
                            {}}};
  ASSERT_EQ(exitCode(pty.waitExit(30s)), 0) << pty.screenDump();
  expectRestored(pty);
  EXPECT_EQ(pty.output().find("ALSA"), std::string::npos) << pty.output();
  EXPECT_EQ(pty.output().find("cannot"), std::string::npos);
}

// The sound library lives in the SDL module, which a program loads only for sound it could play.
bool mapsSdl(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find("libSDL2") != std::string::npos || text.find("zorbley-sdl") != std::string::npos;
}

TEST(ProbeSound, MutedTheSdlModuleIsNeverLoaded) {
  PtySession pty{kProbe, {"pause", "--mute"}};
  ASSERT_TRUE(pty.waitForText(1, 1, "Pausing")) << pty.screenDump();
  EXPECT_FALSE(mapsSdl(pty.pid()));
  pty.signal(SIGTERM);
  EXPECT_EQ(exitCode(pty.waitExit(30s)), 128 + SIGTERM);
}

// The program's threads that are SDL's own (its audio thread, its drivers' helpers).
int sdlThreads(pid_t pid) {
  int count = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("SDL", 0) == 0) ++count;
  }
  return count;
}

TEST(ProbeSound, TheFirstScreenComesBeforeTheSdlModule) {
  // A sound device is there, but nothing has been played yet at the colour question.
  const std::string file =
      ::testing::TempDir() + "zorbley_first_" + std::to_string(getpid()) + ".raw";
  PtySession pty{kProgram,
                 {},
                 PtyOptions{25,
                            80,
                            "xterm-256color",
                            {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file},
                            false,
                            {},
                            {}}};
  ASSERT_TRUE(pty.waitForText(14, 32, "Type  Y   or   N")) << pty.screenDump();
  EXPECT_FALSE(mapsSdl(pty.pid()));
  pty.signal(SIGTERM);
  EXPECT_EQ(exitCode(pty.waitExit(30s)), 128 + SIGTERM);
  std::filesystem::remove(file);
}

TEST(ProbeSound, TheDeviceClosesAfterAQuietSecondAndSdlsThreadsGo) {
  const std::string file =
      ::testing::TempDir() + "zorbley_beep_" + std::to_string(getpid()) + ".raw";
  PtySession pty{kProbe,
                 {"beep"},
                 PtyOptions{25,
                            80,
                            "xterm-256color",
                            {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file},
                            false,
                            {},
                            {}}};
  ASSERT_TRUE(pty.waitForText(1, 1, "Beeped")) << pty.screenDump();
  // The bell's 0.25 s, a quiet second, then the device closes and SDL's audio ends with it.
  ASSERT_TRUE(pty.waitFor([&] { return std::filesystem::exists(file); }, 10s))
      << "the device never opened";
  EXPECT_TRUE(pty.waitFor([&] { return sdlThreads(pty.pid()) == 0; }, 10s))
      << sdlThreads(pty.pid()) << " of SDL's threads still run";
  pty.signal(SIGTERM);
  EXPECT_EQ(exitCode(pty.waitExit(30s)), 128 + SIGTERM);
  // The bell sounded whole: 4.5 ticks, 144 units.
  const std::vector<std::int16_t> x = readSamples(file);
  std::filesystem::remove(file);
  const double half = 0.5 * audio::SquareSynth::kLevel * 32767;
  std::size_t first = 0, last = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) >= half) {
      if (first == 0) first = i;
      last = i;
    }
  }
  EXPECT_NEAR(static_cast<double>(last + 1 - first), 144.0 * 48000 * 2048 / 1193182, 3.0);
}

TEST(ProbeSound, WithoutTheSdlModuleTheTuneEndsSilently) {
  // A copy of the probe with no module beside it: a driver is named, but nothing is played.
  const std::filesystem::path dir =
      ::testing::TempDir() + "zorbley_no_module_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path probe = dir / "zorbley_platform_probe";
  std::filesystem::copy_file(kProbe, probe);
  const std::filesystem::path file = dir / "tune.raw";
  {
    PtySession pty{probe.string(),
                   {"tune"},
                   PtyOptions{25,
                              80,
                              "xterm-256color",
                              {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file.string()},
                              false,
                              {},
                              {}}};
    ASSERT_EQ(exitCode(pty.waitExit(30s)), 0) << pty.screenDump();
    expectRestored(pty);
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  std::filesystem::remove_all(dir);
}

// --- The game itself ----------------------------------------------------------------------

struct RunResult {
  int status;
  std::string out, err;
};

// Standard output goes to `output` when named (for instance /dev/full), else it is returned.
RunResult runWithoutTerminal(const std::string& arguments, const std::string& output = "") {
  const std::string dir = ::testing::TempDir();
  const std::string out = output.empty() ? dir + "zorbley_out_" + std::to_string(getpid()) : output;
  const std::string err = dir + "zorbley_err_" + std::to_string(getpid());
  // No display either: without a terminal the game would open its window.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + kProgram + " " + arguments +
                              " </dev/null >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  const auto slurp = [](const std::string& path) {
    if (path.rfind("/dev/", 0) == 0) return std::string();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    return text.str();
  };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

// The command line as getopt_long reads it: short and long forms, unambiguous prefixes, a value
// after "=" or as the next argument; what is wrong is named on standard error with the usage,
// and --help or --version that cannot be written is a failure.
TEST(GameCommandLine, ReadAsGetoptLongReadsIt) {
  requireProgram();
  const std::string usage =
      "Usage: zorbley [--mute] [--window | --terminal] [--font FILE] [--square-pixels]\n"
      "       zorbley --help | --version\n";
  const RunResult help = runWithoutTerminal("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const std::string noTerminal = "zorbley: standard input and output must be a terminal\n";
  const struct {
    const char* arguments;
    int status;
    std::string outStart;  // what standard output begins with
    std::string err;       // what standard error begins with ("" for nothing at all)
  } cases[] = {
      {"-h", 0, help.out, ""},
      {"--he", 0, help.out, ""},
      {"--version", 0, "zorbley 1.01\n", ""},
      {"-V", 0, "zorbley 1.01\n", ""},
      {"--vers --colour", 0, "zorbley 1.01\n", ""},
      {"--font", 2, "", "zorbley: option '--font' requires an argument\n" + usage},
      {"--colour", 2, "", "zorbley: unrecognized option '--colour'\n" + usage},
      {"-x", 2, "", "zorbley: invalid option -- 'x'\n" + usage},
      {"--mute extra", 2, "", "zorbley: unexpected argument 'extra'\n" + usage},
      {"--font=/nonexistent/zorbley-font.hex --terminal", 2, "", noTerminal},
      {"--font /nonexistent/zorbley-font.hex --ter --mu", 2, "", noTerminal},
      {"--square --terminal", 2, "", noTerminal},
      {"", 2, "", noTerminal},
  };
  for (const auto& c : cases) {
    const RunResult run = runWithoutTerminal(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.out.rfind(c.outStart, 0), 0u) << c.arguments << ": " << run.out;
    if (c.outStart.empty()) {
      EXPECT_EQ(run.out, "") << c.arguments;
    }
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "") << c.arguments;
    } else {
      EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.arguments << ": " << run.err;
      EXPECT_EQ(run.err.size(), c.err.size()) << c.arguments << ": " << run.err;
    }
  }
  const RunResult version = runWithoutTerminal("--version");
  EXPECT_NE(version.out.find("GPL-2.0-or-later"), std::string::npos) << version.out;

  for (const char* arguments : {"--help", "--version"}) {
    const RunResult full = runWithoutTerminal(arguments, "/dev/full");
    EXPECT_EQ(full.status, 1) << arguments;
    EXPECT_EQ(full.err.rfind("zorbley: cannot write to standard output", 0), 0u) << full.err;
  }
}

struct StartCase {
  int rows, columns;
};

class GameStartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(GameStartUp, ColourQuestionCellByCell) {
  requireProgram();
  const StartCase size = GetParam();
  PtySession pty{
      kProgram, {}, PtyOptions{size.rows, size.columns, "xterm-256color", {}, false, {}, {}}};
  const int top = (size.rows - 25) / 2;
  const int left = (size.columns - 80) / 2;
  ASSERT_TRUE(pty.waitForText(top + 12, left + 26, "   Do You Have A Color Monitor "))
      << pty.screenDump();
  ASSERT_TRUE(pty.waitForText(top + 14, left + 32, "Type  Y   or   N")) << pty.screenDump();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ScreenCell cell = pty.cell(top + row, left + column);
      EXPECT_EQ(cell.foreground, kCubeColours[7]) << row << "," << column;
      EXPECT_EQ(cell.background, kCubeColours[0]) << row << "," << column;
      const bool text =
          (row == 12 && column >= 26 && column < 57) || (row == 14 && column >= 32 && column < 48);
      if (!text) {
        EXPECT_EQ(cell.character, U' ') << row << "," << column;
      }
    }
  }
  EXPECT_FALSE(pty.screenContains("ALSA"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameStartUp,
                         ::testing::Values(StartCase{25, 80}, StartCase{30, 100}));

TEST(GameSession, EndTheSessionRestoresTheTerminal) {
  requireProgram();
  PtySession pty{kProgram, {"--mute"}};
  ASSERT_TRUE(pty.waitForText(14, 32, "Type  Y   or   N")) << pty.screenDump();
  pty.send("Y");
  ASSERT_TRUE(pty.waitForText(10, 23, "How many will be playing  1 or 2  ?")) << pty.screenDump();
  EXPECT_EQ(pty.cell(10, 23).foreground, kCubeColours[11]);
  EXPECT_EQ(pty.cell(10, 23).background, kCubeColours[1]);
  pty.send("1\r");
  ASSERT_TRUE(pty.waitForText(12, 27, "Hello, my name is Zorbley")) << pty.screenDump();
  // A name with control characters and an escape sequence's text: shown as glyphs.
  pty.send("\x01[2J\x0e");
  ASSERT_TRUE(pty.waitForText(14, 60, "☺[2J♫")) << pty.screenDump();
  pty.send("\x1b");  // Esc empties the entry
  ASSERT_TRUE(pty.waitForText(14, 60, "     ")) << pty.screenDump();
  pty.send("Ann\r");
  ASSERT_TRUE(pty.waitFor([&] { return pty.screenContains("Ann"); })) << pty.screenDump();
  pty.send("E");
  EXPECT_EQ(exitCode(pty.waitExit()), 0) << pty.screenDump();
  expectRestored(pty);
}

TEST(GameSession, TerminatedBySigtermRestoresTheTerminal) {
  requireProgram();
  PtySession pty{kProgram, {}};
  ASSERT_TRUE(pty.waitForText(14, 32, "Type  Y   or   N")) << pty.screenDump();
  pty.signal(SIGTERM);
  EXPECT_EQ(exitCode(pty.waitExit()), 143);
  expectRestored(pty);
}

}  // namespace
}  // namespace zorbley::test
