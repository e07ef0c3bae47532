// SPDX-License-Identifier: GPL-2.0-or-later
// Figures of the terminal platform, measured on the real program in a pseudo-terminal, each
// without a sound device and with one (SDL's dummy driver stands in for a sound card):
//   start to first screen; CPU and wake-ups while waiting at a menu and during a pause;
//   key-to-echo latency beside the kernel's own echo, measured in the same run; bytes written
//   for a typed digit, a Backspace and a full redraw; resident memory; and, on the sound
//   device itself, how soon a note queued after the device closed is rendered.
// Wake-ups are the voluntary context switches of all the program's threads
// (/proc/PID/task/*/status): each is a thread that went to sleep and was woken again.
// Usage: zorbley_terminal_bench [seconds to wait idle, default 30]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/device_speaker.h"
#include "platform/audio/sdl_device.h"
#include "tests/platform/terminal/pty_session.h"

namespace {

using zorbley::test::PtyOptions;
using zorbley::test::PtySession;
using Clock = std::chrono::steady_clock;

const std::string kProgram = ZORBLEY_PROGRAM;
const std::string kProbe = ZORBLEY_PROBE;
const std::string kRawEcho = ZORBLEY_RAW_ECHO;

// CPU time of the process (all threads), in nanoseconds, at the kernel's tick resolution.
std::uint64_t cpuNs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  std::uint64_t utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return (utime + stime) * 1'000'000'000ull / static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
}

// Times the process's threads were woken up: voluntary context switches, all threads.
long wakeUps(pid_t pid) {
  long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
    }
  }
  return total;
}

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[i];
}

// The environments compared: no sound output at all, and a sound device.
struct Setting {
  const char* label;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
};
const Setting kNoDevice{"no sound device", {}, {}};
const Setting kMuted{"--mute", {"--mute"}, {}};
const Setting kDevice{"with a device (SDL dummy)", {}, {"SDL_AUDIODRIVER=dummy"}};
const Setting kDiskDevice{
    "with a device (SDL disk)", {}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"}};

PtyOptions optionsFor(const Setting& setting, int rows = 25, int columns = 80) {
  PtyOptions options;
  options.rows = rows;
  options.columns = columns;
  options.environment = setting.environment;
  return options;
}

// Start to the colour question, the settings' runs interleaved so that they share the load,
// side by side with bsdgames' arithmetic (an unrelated program of the same kind: start to its
// first question), where installed.
constexpr const char* kArithmetic = "/usr/games/arithmetic";

// Runs of each: a start takes a few milliseconds and a shared machine's noise as much, so the
// median needs many.
constexpr int kStartRuns = 41;

void startTimes(const std::vector<Setting>& settings) {
  const bool compared = std::filesystem::exists(kArithmetic);
  if (!compared) std::printf("start: %s is not installed (bsdgames)\n", kArithmetic);
  const std::size_t runners = settings.size() + (compared ? 1 : 0);
  std::vector<std::vector<double>> times(runners);
  for (int run = 0; run < kStartRuns; ++run) {
    for (std::size_t k = 0; k < runners; ++k) {
      const bool game = k < settings.size();
      const auto start = Clock::now();
      PtySession pty{game ? kProgram : kArithmetic,
                     game ? settings[k].arguments : std::vector<std::string>{},
                     game ? optionsFor(settings[k]) : PtyOptions{}};
      if (!pty.waitUntilFirst([&] {
            return game ? pty.text(12, 26, 31) == "   Do You Have A Color Monitor "
                        : pty.screenContains(" =");
          })) {
        std::printf("start (%s): the first screen did not come\n",
                    game ? settings[k].label : kArithmetic);
        return;
      }
      times[k].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      pty.signal(SIGTERM);
      pty.waitExit();
    }
  }
  const double base = percentile(times[runners - 1], 0.5);
  const char* against = compared ? "bsdgames arithmetic" : settings.back().label;
  for (std::size_t k = 0; k < runners; ++k) {
    std::printf("start to first screen (%s): median %.1f ms, max %.1f ms (%d runs), %.2fx %s\n",
                k < settings.size() ? settings[k].label : "bsdgames arithmetic",
                percentile(times[k], 0.5), percentile(times[k], 1.0), kStartRuns,
                percentile(times[k], 0.5) / base, against);
  }
}

int threadCount(pid_t pid) {
  int count = 0;
  for ([[maybe_unused]] const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    ++count;
  }
  return count;
}

void measureIdle(PtySession& pty, const char* label, int seconds) {
  const std::uint64_t before = cpuNs(pty.pid());
  const long wokenBefore = wakeUps(pty.pid());
  const auto start = Clock::now();
  pty.waitUntilFirst([] { return false; }, std::chrono::seconds(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = static_cast<double>(cpuNs(pty.pid()) - before) / 1e9;
  const long woken = wakeUps(pty.pid()) - wokenBefore;
  std::printf(
      "CPU %s for %.0f s: %.4f%% of a core (%.0f ms, tick %ld ms), %ld wake-ups (%.2f a "
      "second), %d threads; resident %ld kB\n",
      label, wall, 100.0 * cpu / wall, cpu * 1e3, 1000 / sysconf(_SC_CLK_TCK), woken,
      static_cast<double>(woken) / wall, threadCount(pty.pid()), residentKb(pty.pid()));
}

void idleCpu(const std::string& program, const std::vector<std::string>& arguments,
             const PtyOptions& options, int row, int column, const std::string& text,
             const char* label, int seconds) {
  PtySession pty{program, arguments, options};
  if (!pty.waitForText(row, column, text)) {
    std::printf("%s: the screen did not come\n", label);
    return;
  }
  pty.drain(std::chrono::milliseconds(200));
  measureIdle(pty, label, seconds);
  pty.signal(SIGTERM);
  pty.waitExit();
}

// The main menu after a one-question addition game, its tunes played: the sound device, if
// any, has been open and is left to close.
void idleMenuAfterAGame(const Setting& setting, int seconds) {
  PtySession pty{kProgram, setting.arguments, optionsFor(setting)};
  const std::string label = std::string("at the main menu after a game (") + setting.label + ")";
  const auto step = [&](const char* keys, int row, int column, const std::string& text) {
    pty.send(keys);
    if (pty.waitForText(row, column, text, std::chrono::seconds(30))) return true;
    std::printf("%s: stuck before \"%s\"\n%s", label.c_str(), text.c_str(),
                pty.screenDump().c_str());
    return false;
  };
  if (!pty.waitForText(14, 32, "Type  Y   or   N") ||
      !step("Y", 10, 23, "How many will be playing  1 or 2  ?") || !step("1\r", 12, 1, "") ||
      !step("Ann\r", 2, 20, "O.K. Ann, what would you like to do?")) {
    return;
  }
  pty.send("AA1\r0\r");
  // The report after the pause and the game-over tune; a key, then back to the main menu.
  if (!pty.waitFor([&] { return pty.screenContains("percentile"); }, std::chrono::seconds(30))) {
    std::printf("%s: no report\n%s", label.c_str(), pty.screenDump().c_str());
    return;
  }
  pty.send("\r");
  pty.drain(std::chrono::milliseconds(300));
  if (!step("M", 2, 20, "O.K. Ann, what would you like to do?")) return;
  // The game-over tune's end, then the quiet second before the device closes.
  pty.drain(std::chrono::milliseconds(3000));
  measureIdle(pty, label.c_str(), seconds);
  pty.signal(SIGTERM);
  pty.waitExit();
}

// Keys typed into the probe's line entry, each timed to its echo, alternating with the same
// key typed at a pseudo-terminal whose program (sleep) leaves the echo to the kernel, and at
// one whose program does nothing but echo (raw_echo.cpp): the least any program that sleeps
// between keys can do on this machine.
void typing(const Setting& setting) {
  std::vector<std::string> arguments = {"screen"};
  for (const std::string& argument : setting.arguments) arguments.push_back(argument);
  PtySession pty{kProbe, arguments, optionsFor(setting)};
  PtySession kernel{"/bin/sleep", {"3600"}};
  PtySession raw{kRawEcho, {}};
  if (!pty.waitForText(20, 1, "Type: ")) return;
  pty.drain(std::chrono::milliseconds(200));
  kernel.drain(std::chrono::milliseconds(100));
  raw.drain(std::chrono::milliseconds(100));
  const auto echo = [](PtySession& session, const char* key) {
    const std::size_t before = session.output().size();
    const auto start = Clock::now();
    session.send(key);
    session.waitUntilFirst([&] { return session.output().size() > before; },
                           std::chrono::seconds(2));
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    session.drain(std::chrono::milliseconds(2));
    return std::pair{us, static_cast<double>(session.output().size() - before)};
  };
  std::vector<double> latencies, kernelLatencies, rawLatencies, digitBytes, backspaceBytes;
  for (int i = 0; i < 2000; ++i) {
    const bool digit = i % 2 == 0;
    const char* key = digit ? "7" : "\x7f";
    // Which goes first turns round too, so none always meets a warmer cache.
    PtySession* order[3] = {&pty, &kernel, &raw};
    std::rotate(order, order + i % 3, order + 3);
    for (PtySession* session : order) {
      const auto [us, bytes] = echo(*session, key);
      if (session == &pty) {
        latencies.push_back(us);
        (digit ? digitBytes : backspaceBytes).push_back(bytes);
      } else {
        (session == &kernel ? kernelLatencies : rawLatencies).push_back(us);
      }
    }
  }
  const double median = percentile(latencies, 0.5);
  const double kernelMedian = percentile(kernelLatencies, 0.5);
  const double rawMedian = percentile(rawLatencies, 0.5);
  std::printf(
      "key to echo (%s): median %.0f us, p99 %.0f us, max %.0f us; in the same run the "
      "kernel's echo: median %.0f us, p99 %.0f us; a bare echo program: median %.0f us: the "
      "game %.2fx the kernel's, the bare program %.2fx (%zu keys each)\n",
      setting.label, median, percentile(latencies, 0.99), percentile(latencies, 1.0), kernelMedian,
      percentile(kernelLatencies, 0.99), rawMedian, median / kernelMedian, rawMedian / kernelMedian,
      latencies.size());
  std::printf(
      "bytes for one typed digit: median %.0f, max %.0f; for a Backspace: median %.0f, "
      "max %.0f\n",
      percentile(digitBytes, 0.5), percentile(digitBytes, 1.0), percentile(backspaceBytes, 0.5),
      percentile(backspaceBytes, 1.0));
  // A full redraw: the terminal resized away and back.
  pty.resize(25, 81);
  pty.drain(std::chrono::milliseconds(200));
  const std::size_t before = pty.output().size();
  pty.resize(25, 80);
  pty.drain(std::chrono::milliseconds(200));
  std::printf("bytes for a full redraw of the probe screen (256 glyphs, colours): %zu\n",
              pty.output().size() - before);
}

// Full redraws of the colour question (blue border) in terminals of growing size.
void gameRedraw() {
  PtySession pty{kProgram, {"--mute"}};
  if (!pty.waitForText(14, 32, "Type  Y   or   N")) return;
  for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{50, 132}, std::pair{200, 500}}) {
    pty.resize(rows, columns + 1);
    pty.drain(std::chrono::milliseconds(200));
    const std::size_t before = pty.output().size();
    pty.resize(rows, columns);
    pty.drain(std::chrono::milliseconds(200));
    std::printf("bytes for a full redraw of the colour question at %d x %d: %zu\n", columns, rows,
                pty.output().size() - before);
  }
}

// The sound device itself: a note queued once the device has closed after a quiet second,
// timed from the queueing to the rendering of the note's first sample (the device opened again
// and asked for its first buffer). A real device adds its own output latency.
class WakeClock final : public zorbley::Clock {
 public:
  zorbley::Instant now() override { return 0; }
  std::int64_t ticksSinceMidnight() override { return 0; }
  void waitUntil(std::optional<zorbley::Instant>) override {}
  void wake() override {
    std::lock_guard lock(mutex);
    if (!woken) woken = std::chrono::steady_clock::now();
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::chrono::steady_clock::time_point> woken;
};

void reopenLatency(const char* driver) {
  setenv("SDL_AUDIODRIVER", driver, 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  zorbley::audio::DeviceSpeaker speaker(&zorbley::audio::makeSdlDevice, true);
  zorbley::SoundQueue player;
  WakeClock clock;
  speaker.drive(player, clock);
  std::vector<double> latencies;
  for (int run = 0; run < 8; ++run) {
    {
      std::lock_guard lock(clock.mutex);
      clock.woken.reset();
    }
    const auto start = Clock::now();
    player.tryPush({800, 144});
    speaker.queued();
    std::unique_lock lock(clock.mutex);
    if (!clock.changed.wait_for(lock, std::chrono::seconds(2),
                                [&] { return clock.woken.has_value(); })) {
      std::printf("reopen (%s): the note was not rendered\n", driver);
      return;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(*clock.woken - start).count());
    lock.unlock();
    // The note (0.25 s), a quiet second, the close.
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while ((speaker.state() != zorbley::audio::DeviceSpeaker::State::Closed || !player.idle()) &&
           Clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  speaker.close();
  std::printf(
      "note queued to its first sample rendered, device reopened (SDL %s): median "
      "%.2f ms, max %.2f ms (%zu opens)\n",
      driver, percentile(latencies, 0.5), percentile(latencies, 1.0), latencies.size());
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  startTimes({kNoDevice, kMuted, kDevice});
  if (argc > 2 && std::string_view(argv[2]) == "start") return 0;
  typing(kNoDevice);
  typing(kDevice);
  gameRedraw();
  reopenLatency("dummy");
  reopenLatency("disk");
  idleCpu(kProgram, {}, optionsFor(kNoDevice), 14, 32, "Type  Y   or   N",
          "waiting for a key (no sound device)", seconds);
  idleCpu(kProgram, {}, optionsFor(kDevice), 14, 32, "Type  Y   or   N",
          "waiting for a key (with a device, SDL dummy)", seconds);
  idleMenuAfterAGame(kNoDevice, seconds);
  idleMenuAfterAGame(kDevice, seconds);
  idleMenuAfterAGame(kDiskDevice, seconds);
  idleCpu(kProbe, {"pause", "--mute"}, optionsFor(kNoDevice), 1, 1, "Pausing", "during a pause",
          seconds);
  return 0;
}
