// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/audio/sdl_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <mutex>

#include "platform/audio/sample_clock.h"

namespace zorbley::audio {

namespace {

constexpr int kBufferSamples = 512;

// The ALSA library reports a missing sound card on standard error; SDL loads it on its own,
// so its error handler is set through the same shared library before SDL opens it.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceLibraries() {
  using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
  for (const char* name : {"libasound.so.2", "libasound.so"}) {
    void* alsa = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) continue;
    // Kept loaded: SDL's own dlopen of the library gets this same instance.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
      set(quietAlsa);
    }
    break;
  }
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

}  // namespace

bool SdlDevice::open(Render render, void* context) {
  close();
  static std::once_flag silenced;
  std::call_once(silenced, silenceLibraries);
  // SDL's audio start also starts its event subsystem, which would take SIGINT and SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  initialised_ = true;
  render_ = render;
  context_ = context;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kSampleRate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SdlDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlDevice::callback(void* self, std::uint8_t* stream, int length) {
  auto& device = *static_cast<SdlDevice*>(self);
  device.render_(device.context_, reinterpret_cast<std::int16_t*>(stream),
                 static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

void SdlDevice::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (initialised_) {
    // Only what open() started: a window may still be using SDL's video.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
  }
}

void SdlDevice::threadEnding() {
  // SDL keeps an error text for each thread that set one, freed only for its own threads.
  SDL_TLSCleanup();
}

std::unique_ptr<SoundDevice> makeSdlDevice() { return std::make_unique<SdlDevice>(); }

}  // namespace zorbley::audio
