// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#ifndef ZORBLEY_SDL_MODULE_DIR
// A build may define its own path. It has to be a string literal, since load() joins it to "/" at
// compile time, and relative to the program's directory.
#define ZORBLEY_SDL_MODULE_DIR "../lib/zorbley"
#endif

namespace zorbley::platform {

namespace {

struct Loaded {
  const SdlModule* module = nullptr;
  std::string whyNot;
};

// The directory of the running program, without a trailing slash; empty when unknown.
std::string programDirectory() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminating zero and cuts a long path silently, so a completely filled buffer
  // counts as a failure and the string is built from the length.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/'));
}

Loaded load() {
  const std::string directory = programDirectory();
  if (directory.empty()) return {nullptr, "the program's own directory is unknown"};
  const std::string installed = directory + "/" ZORBLEY_SDL_MODULE_DIR;
  const std::vector<std::string> candidates = {directory + "/" + kSdlModuleFile,
                                               installed + "/" + kSdlModuleFile};
  for (const std::string& path : candidates) {
    // Only an absent file moves the search on. A module that exists but fails to load, or has
    // another version, ends it with that reason, even if the second place holds a good one.
    if (::access(path.c_str(), F_OK) != 0) continue;
    // Kept loaded: its sound thread and SDL's may run until the program ends.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = ::dlerror();
      return {nullptr, error != nullptr ? error : path + " cannot be loaded"};
    }
    using Entry = const SdlModule* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kSdlModuleEntry));
    const SdlModule* module = entry != nullptr ? entry() : nullptr;
    // The version is checked before any function pointer is used, because a module built with
    // another SdlModule layout would have them in other places. A missing entry function ends here
    // too, as a null module.
    if (module == nullptr || module->version != kSdlModuleVersion) {
      return {nullptr, path + " is not this program's version of " + kSdlModuleFile};
    }
    return {module, {}};
  }
  return {nullptr, std::string(kSdlModuleFile) + " is neither beside the program nor in " +
                       std::filesystem::path(installed).lexically_normal().string()};
}

}  // namespace

const SdlModule* loadSdlModule(std::string& whyNot) {
  // The static is initialised once, even when threads call together: the others wait for the
  // first, then share its result, failure included.
  static const Loaded loaded = load();
  whyNot = loaded.whyNot;
  return loaded.module;
}

namespace {

// The module's sound device as the speaker sees it.
class ModuleSoundDevice final : public audio::SoundDevice {
 public:
  // Takes over the handle, which the destructor deletes; copying is disabled so that this happens
  // once. The reference to the module stays valid because load() never unloads it.
  ModuleSoundDevice(const SdlModule& module, void* device) : module_(module), device_(device) {}
  ModuleSoundDevice(const ModuleSoundDevice&) = delete;
  ModuleSoundDevice& operator=(const ModuleSoundDevice&) = delete;
  ~ModuleSoundDevice() override { module_.deleteSoundDevice(device_); }
  bool open(Render render, void* context) override {
    return module_.openSoundDevice(device_, render, context) != 0;
  }
  void close() override { module_.closeSoundDevice(device_); }
  void threadEnding() override { module_.soundThreadEnding(device_); }

 private:
  const SdlModule& module_;
  void* device_;
};

}  // namespace

std::unique_ptr<audio::SoundDevice> moduleSoundDevice() {
  std::string whyNot;
  const SdlModule* sdl = loadSdlModule(whyNot);
  // The reason is dropped: callers see only null, the same as when the device cannot be made.
  if (sdl == nullptr) return nullptr;
  void* device = sdl->makeSoundDevice();
  if (device == nullptr) return nullptr;
  return std::make_unique<ModuleSoundDevice>(*sdl, device);
}

int runModuleWindowGame(const SdlModule& module, const window::WindowOptions& options) {
  // The font path is borrowed from the options, so the request is good only while they live, here
  // for the length of the call.
  const SdlWindowRequest request{options.mute, options.fullScreen,
                                 options.fontFile ? options.fontFile->c_str() : nullptr,
                                 options.squarePixels};
  return module.runWindowGame(&request);
}

}  // namespace zorbley::platform
