// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL module's entry point: the sound device and the window game, for the program that
// loads it (platform/sdl_module.h). Every function here is the C side of the boundary: what it
// is handed is C, and no exception leaves it (one that would ends the program, as any
// exception that escapes the game does).
#include <memory>

#include "app/window_game.h"
#include "platform/audio/sdl_device.h"
#include "platform/sdl_module.h"

namespace {

using zorbley::audio::SoundDevice;
using zorbley::platform::SdlModule;
using zorbley::platform::SdlWindowRequest;

SoundDevice& deviceOf(void* device) { return *static_cast<SoundDevice*>(device); }

void* makeSoundDevice() noexcept { return zorbley::audio::makeSdlDevice().release(); }

int openSoundDevice(void* device, SoundDevice::Render render, void* context) noexcept {
  return deviceOf(device).open(render, context) ? 1 : 0;
}

void closeSoundDevice(void* device) noexcept { deviceOf(device).close(); }

void soundThreadEnding(void* device) noexcept { deviceOf(device).threadEnding(); }

void deleteSoundDevice(void* device) noexcept { delete static_cast<SoundDevice*>(device); }

int runWindowGame(const SdlWindowRequest* request) noexcept {
  zorbley::window::WindowOptions options;
  options.mute = request->mute != 0;
  options.fullScreen = request->fullScreen != 0;
  if (request->fontFile != nullptr) options.fontFile = request->fontFile;
  options.squarePixels = request->squarePixels != 0;
  return zorbley::window::runWindowGame(options);
}

constexpr SdlModule kModule{zorbley::platform::kSdlModuleVersion,
                            &makeSoundDevice,
                            &openSoundDevice,
                            &closeSoundDevice,
                            &soundThreadEnding,
                            &deleteSoundDevice,
                            &runWindowGame};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SdlModule* zorbley_sdl_module() {
  return &kModule;
}
