// SPDX-License-Identifier: GPL-2.0-or-later
// The part of the program that uses SDL, the sound device and the window, is a module of its own
// (zorbley-sdl.so), loaded only when a tune is to be heard or a window opened: the terminal game
// without sound never maps SDL and the many libraries SDL brings along.
//
// The program carries its own copy of the C++ runtime (linked statically, for a quick start),
// the module uses the system's shared one. So only C passes between them: plain structs, C
// function pointers and an opaque handle, never a C++ object, and no exception leaves the
// module.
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

// Changes whenever SdlModule or what it passes (SdlWindowRequest) does.
inline constexpr int kSdlModuleVersion = 4;

// What the program asks of the game in a window: window::WindowOptions in C.
struct SdlWindowRequest {
  int mute;
  int fullScreen;
  const char* fontFile;  // null: the built-in glyphs
  int squarePixels;
};

// What the module gives the program. The sound device is a handle that these functions make,
// open, close and delete; they do what audio::SoundDevice's members of the same names do.
struct SdlModule {
  int version;
  // The default sound device, closed until its open(); null if it cannot be made.
  void* (*makeSoundDevice)();
  int (*openSoundDevice)(void* device, audio::SoundDevice::Render render, void* context);
  void (*closeSoundDevice)(void* device);
  void (*soundThreadEnding)(void* device);
  void (*deleteSoundDevice)(void* device);
  // window::runWindowGame.
  int (*runWindowGame)(const SdlWindowRequest* request);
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
// The game in the module's window (window::runWindowGame's statuses).
int runModuleWindowGame(const SdlModule& module, const window::WindowOptions& options);

}  // namespace zorbley::platform
