// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL module's entry point: the sound device and the window game, for the program that
// loads it (platform/sdl_module.h).
#include "app/window_game.h"
#include "platform/audio/sdl_device.h"
#include "platform/sdl_module.h"

namespace {

using zorbley::platform::SdlModule;

constexpr SdlModule kModule{zorbley::platform::kSdlModuleVersion, &zorbley::audio::makeSdlDevice,
                            &zorbley::window::runWindowGame};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SdlModule* zorbley_sdl_module() {
  return &kModule;
}
