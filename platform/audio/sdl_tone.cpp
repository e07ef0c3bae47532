// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/audio/sdl_tone.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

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

SdlTone::~SdlTone() { close(); }

bool SdlTone::drive(SoundQueue& player, Clock& clock) {
  if (mute_ || !soundMayExist()) return false;
  silenceLibraries();
  // SDL's audio start also starts its event subsystem, which would take SIGINT and SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  initialised_ = true;
  clock_ = &clock;
  renderer_.attach(&player);
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kSampleRate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SdlTone::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    renderer_.attach(nullptr);
    clock_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlTone::callback(void* self, std::uint8_t* stream, int length) {
  auto& tone = *static_cast<SdlTone*>(self);
  tone.renderer_.render(reinterpret_cast<std::int16_t*>(stream),
                        static_cast<std::size_t>(length) / sizeof(std::int16_t));
  tone.quiet_.store(tone.renderer_.quiet(), std::memory_order_release);
}

void SdlTone::detach() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  renderer_.attach(nullptr);
  SDL_UnlockAudioDevice(device_);
  // The samples already handed to the device play out: wait for the fade, then two buffers.
  if (!sounded_.load(std::memory_order_acquire)) {
    close();
    return;
  }
  using namespace std::chrono_literals;
  const auto buffer = std::chrono::microseconds(kBufferSamples * 1'000'000 / kSampleRate);
  const auto limit = std::chrono::steady_clock::now() + 200ms;
  while (!quiet_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(buffer / 4);
  }
  std::this_thread::sleep_for(2 * buffer);
  close();
}

void SdlTone::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  renderer_.attach(nullptr);
  clock_ = nullptr;
  if (initialised_) {
    // Only what drive() started: a window may still be using SDL's video.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
  }
}

}  // namespace zorbley::audio
