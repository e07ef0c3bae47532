// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/real_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/sdl_module.h"

namespace zorbley::platform {

namespace {
// Takes the speaker and terminal down in one order on each way out: tone closed, then terminal
// restored. start() sets this pointer once the terminal is taken and the destructor clears it; the
// terminate handler reads it because a plain function pointer can carry no captured object.
RealPlatform* gActive = nullptr;
}  // namespace

void openClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: `fd` itself, as those below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // An equal number already fills the gap, and closing it would open the gap again; a failed
    // open gives -1 and is passed over too.
    if (opened > fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

RealPlatform::RealPlatform(bool mute) : tone_(mute, &moduleSoundDevice) {
  terminal_.onLeave([this](int status) { finish(status, {}); });
}

RealPlatform::~RealPlatform() {
  tone_.close();
  terminal_.restore();
  if (gActive == this) gActive = nullptr;
}

bool RealPlatform::start(std::string& whyNot) {
  if (!terminal_.start(whyNot)) return false;
  gActive = this;
  // An escaping exception still gives the terminal back before the abort.
  std::set_terminate([] {
    if (gActive != nullptr) {
      gActive->tone().close();
      gActive->terminal().restore();
    }
    std::abort();
  });
  return true;
}

void RealPlatform::finish(int status, const std::string& report) {
  tone_.close();
  terminal_.restore();
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit runs no destructors and need not flush streams, hence the steps above.
  std::_Exit(status);
}

}  // namespace zorbley::platform
