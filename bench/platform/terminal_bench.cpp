// SPDX-License-Identifier: GPL-2.0-or-later
// Figures of the terminal platform, measured on the real program in a pseudo-terminal:
//   start to first screen, CPU while waiting for a key and during a pause, key-to-echo
//   latency, bytes written for a typed digit and for a full redraw, resident memory.
// Usage: zorbley_terminal_bench [seconds to wait idle, default 30]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/pty_session.h"

namespace {

using zorbley::test::PtySession;
using Clock = std::chrono::steady_clock;

const std::string kProgram = ZORBLEY_PROGRAM;
const std::string kProbe = ZORBLEY_PROBE;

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

void startTimes(const std::vector<std::string>& arguments, const char* label) {
  std::vector<double> times;
  for (int run = 0; run < 20; ++run) {
    const auto start = Clock::now();
    PtySession pty{kProgram, arguments};
    if (!pty.waitUntilFirst([&] {
          return pty.text(12, 26, 31) == "   Do You Have A Color Monitor ";
        })) {
      std::printf("start (%s): the first screen did not come\n", label);
      return;
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    pty.signal(SIGTERM);
    pty.waitExit();
  }
  std::printf("start to first screen (%s): median %.1f ms, max %.1f ms (20 runs)\n", label,
              percentile(times, 0.5), percentile(times, 1.0));
}

void idleCpu(const std::string& program, const std::vector<std::string>& arguments, int row,
             int column, const std::string& text, const char* label, int seconds) {
  PtySession pty{program, arguments};
  if (!pty.waitForText(row, column, text)) {
    std::printf("%s: the screen did not come\n", label);
    return;
  }
  pty.drain(std::chrono::milliseconds(200));
  const std::uint64_t before = cpuNs(pty.pid());
  const long wokenBefore = wakeUps(pty.pid());
  const auto start = Clock::now();
  pty.waitUntilFirst([] { return false; }, std::chrono::seconds(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = static_cast<double>(cpuNs(pty.pid()) - before) / 1e9;
  std::printf(
      "CPU %s for %.0f s: %.4f%% of a core (%.0f ms, tick %ld ms), %ld wake-ups; "
      "resident %ld kB\n",
      label, wall, 100.0 * cpu / wall, cpu * 1e3, 1000 / sysconf(_SC_CLK_TCK),
      wakeUps(pty.pid()) - wokenBefore, residentKb(pty.pid()));
  pty.signal(SIGTERM);
  pty.waitExit();
}

void typing() {
  PtySession pty{kProbe, {"screen", "--mute"}};
  if (!pty.waitForText(20, 1, "Type: ")) return;
  pty.drain(std::chrono::milliseconds(200));
  std::vector<double> latencies;
  std::vector<double> digitBytes;
  for (int i = 0; i < 2000; ++i) {
    const bool digit = i % 2 == 0;
    const std::size_t before = pty.output().size();
    const auto start = Clock::now();
    pty.send(digit ? "7" : "\x7f");
    pty.waitUntilFirst([&] { return pty.output().size() > before; }, std::chrono::seconds(2));
    latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    pty.drain(std::chrono::milliseconds(2));
    if (digit) digitBytes.push_back(static_cast<double>(pty.output().size() - before));
  }
  std::printf("key to echo: median %.0f us, p99 %.0f us, max %.0f us (%zu keys)\n",
              percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0),
              latencies.size());
  std::printf("bytes for one typed digit: median %.0f, max %.0f\n", percentile(digitBytes, 0.5),
              percentile(digitBytes, 1.0));
  // A full redraw: the terminal resized away and back.
  pty.resize(25, 81);
  pty.drain(std::chrono::milliseconds(200));
  const std::size_t before = pty.output().size();
  pty.resize(25, 80);
  pty.drain(std::chrono::milliseconds(200));
  std::printf("bytes for a full redraw of the probe screen (256 glyphs, colours): %zu\n",
              pty.output().size() - before);
}

void gameRedraw() {
  PtySession pty{kProgram, {"--mute"}};
  if (!pty.waitForText(14, 32, "Type  Y   or   N")) return;
  pty.resize(25, 81);
  pty.drain(std::chrono::milliseconds(200));
  const std::size_t before = pty.output().size();
  pty.resize(25, 80);
  pty.drain(std::chrono::milliseconds(200));
  std::printf("bytes for a full redraw of the colour question: %zu\n",
              pty.output().size() - before);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  startTimes({}, "no sound device");
  startTimes({"--mute"}, "--mute");
  typing();
  gameRedraw();
  idleCpu(kProgram, {}, 14, 32, "Type  Y   or   N", "waiting for a key", seconds);
  idleCpu(kProgram, {"--mute"}, 14, 32, "Type  Y   or   N", "waiting for a key (--mute)", seconds);
  idleCpu(kProbe, {"pause", "--mute"}, 1, 1, "Pausing", "during a pause", seconds);
  return 0;
}
