// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/audio/sound_output.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace zorbley::audio {

namespace {

// Judges from environment variables and the file system alone, without opening a device or loading
// a library, whether sound output is plausible; the variables are tried before any path, and the
// first hit ends the search.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

bool soundMayExist() {
  for (const char* name : {"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE", "AUDIODEV"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    if (value != nullptr && *value != '\0') return true;
  }
  if (exists("/dev/snd") || exists("/dev/dsp")) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') {
    const std::string dir = runtime;
    for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
      if (exists(dir + socket)) return true;
    }
  }
  return false;
}

}  // namespace zorbley::audio
