// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows/wave_out.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include "platform/audio/sample_clock.h"

namespace zorbley::windows {

// --- The device ---------------------------------------------------------------------------

WaveOutDevice::WaveOutDevice(std::unique_ptr<WaveOutput> output) : output_(std::move(output)) {}

// Starts from a closed device, so a second open first joins the earlier thread. The callback, its
// context and the cleared stop flag are set before the thread starts, because pump() reads them at
// once. When there is no output or it refuses, open_ stays false and close() has nothing to undo.
bool WaveOutDevice::open(Render render, void* context) {
  close();
  if (output_ == nullptr || !output_->open()) return false;
  open_ = true;
  render_ = render;
  context_ = context;
  stop_ = false;
  thread_ = std::thread(&WaveOutDevice::pump, this);
  return true;
}

void WaveOutDevice::pump() {
  // Every buffer rendered and handed over, then each again as soon as it has played, in turn:
  // the samples reach the output in the order rendered, none dropped and none twice.
  for (std::size_t i = 0; i < kBuffers && !stop_; ++i) {
    render_(context_, buffers_[i].data(), kBufferSamples);
    output_->play(i, buffers_[i].data(), kBufferSamples);
  }
  std::size_t next = 0;
  while (!stop_) {
    output_->wait();
    // One wake can stand for several finished buffers, so the ring is drained until the oldest is
    // still playing. Asking about that one alone, with 0 following 3, keeps the order.
    while (!stop_ && output_->done(next)) {
      render_(context_, buffers_[next].data(), kBufferSamples);
      output_->play(next, buffers_[next].data(), kBufferSamples);
      next = (next + 1) % kBuffers;
    }
  }
}

// stop_ must be set before the wake, or pump() could wake, see no reason to end and block again.
// The output is closed after the join, since the thread may call play() until then.
void WaveOutDevice::close() {
  if (!open_) return;
  stop_ = true;
  output_->wakeUp();
  if (thread_.joinable()) thread_.join();
  output_->close();
  open_ = false;
}

// --- winmm --------------------------------------------------------------------------------

namespace {

class WinmmOutput final : public WaveOutput {
 public:
  // Auto-reset and unset at first: a signal given while nobody waits is kept, so a wakeUp() just
  // before wait() is not lost.
  WinmmOutput() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~WinmmOutput() override {
    close();
    if (event_ != nullptr) CloseHandle(event_);
  }

  bool open() override {
    if (event_ == nullptr) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(audio::kSampleRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    const MMRESULT result = waveOutOpen(&device_, WAVE_MAPPER, &format,
                                        reinterpret_cast<DWORD_PTR>(event_), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
      device_ = nullptr;
      return false;
    }
    // Cleared flags make the first play() of each buffer prepare its header for the newly opened
    // device.
    for (WAVEHDR& header : headers_) header = WAVEHDR{};
    return true;
  }

  void play(std::size_t index, const std::int16_t* samples, std::size_t count) override {
    WAVEHDR& header = headers_[index];
    // Later plays reuse the prepared header, which relies on an index keeping the same samples
    // address and count.
    if ((header.dwFlags & WHDR_PREPARED) == 0) {
      header.lpData = reinterpret_cast<LPSTR>(const_cast<std::int16_t*>(samples));
      header.dwBufferLength = static_cast<DWORD>(count * sizeof(std::int16_t));
      waveOutPrepareHeader(device_, &header, sizeof header);
    }
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    waveOutWrite(device_, &header, sizeof header);
    playing_[index] = true;
  }

  bool done(std::size_t index) override {
    // WHDR_DONE stays set after a buffer finishes, so clearing playing_ is what reports each play
    // once.
    if (!playing_[index] || (headers_[index].dwFlags & WHDR_DONE) == 0) return false;
    playing_[index] = false;
    return true;
  }

  void wait() override { WaitForSingleObject(event_, INFINITE); }
  void wakeUp() override { SetEvent(event_); }

  void close() override {
    if (device_ == nullptr) return;
    waveOutReset(device_);  // every buffer comes back marked done
    // Headers have to be unprepared after the reset has released them and while the device is
    // still open.
    for (WAVEHDR& header : headers_) {
      if ((header.dwFlags & WHDR_PREPARED) != 0) {
        waveOutUnprepareHeader(device_, &header, sizeof header);
      }
    }
    waveOutClose(device_);
    device_ = nullptr;
    playing_ = {};
  }

 private:
  HANDLE event_;
  HWAVEOUT device_ = nullptr;
  std::array<WAVEHDR, WaveOutDevice::kBuffers> headers_{};
  std::array<bool, WaveOutDevice::kBuffers> playing_{};
};

}  // namespace

std::unique_ptr<WaveOutput> makeWinmmOutput() { return std::make_unique<WinmmOutput>(); }

std::unique_ptr<audio::SoundDevice> makeWaveOutDevice() {
  return std::make_unique<WaveOutDevice>(makeWinmmOutput());
}

}  // namespace zorbley::windows
