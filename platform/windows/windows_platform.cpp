// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows/windows_platform.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/windows/wave_out.h"

namespace zorbley::windows {

namespace {
WindowsPlatform* gActive = nullptr;
}  // namespace

WindowsPlatform::WindowsPlatform(bool mute) : tone_(&makeWaveOutDevice, !mute) {
  console_.onLeave([this](int status) { finish(status, {}); });
}

WindowsPlatform::~WindowsPlatform() {
  tone_.close();
  console_.restore();
  if (gActive == this) gActive = nullptr;
}

bool WindowsPlatform::start(std::string& whyNot) {
  if (!console_.start(whyNot)) return false;
  gActive = this;
  // An escaping exception still gives the console back before the abort.
  std::set_terminate([] {
    if (gActive != nullptr) {
      gActive->tone_.close();
      gActive->console_.restore();
    }
    std::abort();
  });
  return true;
}

void WindowsPlatform::finish(int status, const std::string& report) {
  tone_.close();
  console_.restore();
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  // Started by a double click, the console is the program's alone and closes with it: the
  // report stays until a key is pressed.
  DWORD processes[2];
  if (!report.empty() && GetConsoleProcessList(processes, 2) == 1) {
    std::fprintf(stderr, "Press a key to close this window.\n");
    std::fflush(stderr);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record{};
    DWORD read = 0;
    while (ReadConsoleInputW(input, &record, 1, &read) != 0 && read == 1 &&
           !(record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)) {
    }
  }
  std::_Exit(status);
}

}  // namespace zorbley::windows
