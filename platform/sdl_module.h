// SPDX-License-Identifier: GPL-2.0-or-later
// The part of the program that uses SDL, the sound device and the window, is a module of its own
// (zorbley-sdl.so), loaded only when a tune is to be heard or a window opened: the terminal game
// without sound never maps SDL and the many libraries SDL brings along.
//
// Where the module is looked for, first found wins:
//   1. beside the program (the build tree);
//   2. <bindir>/../lib/zorbley beside an installed program (the relative path from the
//      installation's bindir to its libdir/zorbley).
#pragma once

#include <memory>
#include <string>

#include "platform/audio/sound_device.h"
#include "platform/window/window_game.h"

namespace zorbley::platform {

// Changes whenever SdlModule or what it passes (window::WindowOptions) does.
inline constexpr int kSdlModuleVersion = 3;

// What the module gives the program.
struct SdlModule {
  int version;
  // The default sound device, closed until its open().
  std::unique_ptr<audio::SoundDevice> (*makeSoundDevice)();
  // window::runWindowGame.
  int (*runWindowGame)(const window::WindowOptions& options);
};

// The module's file name and its one exported function, which returns its SdlModule:
//   extern "C" const zorbley::platform::SdlModule* zorbley_sdl_module();
inline constexpr const char* kSdlModuleFile = "zorbley-sdl.so";
inline constexpr const char* kSdlModuleEntry = "zorbley_sdl_module";

// The module, loaded on the first call and kept for the life of the program. Null, with a
// one-line reason, when it cannot be loaded (the same answer on every call).
const SdlModule* loadSdlModule(std::string& whyNot);
// The module's sound device (closed until its open()), loading the module on first need; none
// where it cannot be loaded.
std::unique_ptr<audio::SoundDevice> moduleSoundDevice();

}  // namespace zorbley::platform
