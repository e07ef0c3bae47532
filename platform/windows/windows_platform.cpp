// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows/windows_platform.h"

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
  std::_Exit(status);
}

}  // namespace zorbley::windows
