// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen in an SDL window: a Display, a KeySource and a Clock in one, because the
// window's event queue is where keys arrive, where a wait blocks (SDL_WaitEventTimeout, so
// nothing spins), and where the blink and the window's own changes ask for a redraw.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>

#include "console/platform.h"
#include "platform/render/font.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/layout.h"
#include "platform/render/screen_image.h"
#include "platform/render/sharp_scaler.h"
#include "platform/window/key_map.h"

namespace zorbley::window {

// Thrown from a key poll or a wait once the window was closed (by the player, the window
// manager or another client) or the player pressed Ctrl-C in it (`interrupted`).
struct WindowClosed : std::runtime_error {
  explicit WindowClosed(bool byCtrlC)
      : std::runtime_error(byCtrlC ? "interrupted" : "the window was closed"),
        interrupted(byCtrlC) {}
  bool interrupted;
};

struct WindowSettings {
  bool fullScreen = false;
  int scale = 0;  // the window's size in whole multiples of the picture at 1x; 0: the most that fit
  bool squarePixels = false;  // the text area unstretched, else as on a 4:3 monitor
};

class WindowPlatform final : public Display, public KeySource, public Clock {
 public:
  // Opens the window; `time` gives the monotonic time and the time of day. Throws
  // std::runtime_error with SDL's reason when there is no display to open it on.
  WindowPlatform(const render::Font& font, Clock& time, WindowSettings settings = {});
  ~WindowPlatform() override;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  void present(const Console& console, bool cursorShown) override;
  std::optional<Key> pollKey() override;
  Instant now() override { return time_.now(); }
  std::int64_t ticksSinceMidnight() override { return time_.ticksSinceMidnight(); }
  void waitUntil(std::optional<Instant> deadline) override;
  void wake() override;

  bool fullScreen() const { return fullScreen_; }
  void setFullScreen(bool on);
  render::PixelShape pixelShape() const { return shape_; }
  void setPixelShape(render::PixelShape shape);
  // Pictures put on the window so far (a redraw that changes nothing is not made).
  std::uint64_t framesShown() const { return framesShown_; }
  // The window pixels the last picture drew.
  const render::PixelRect& lastDrawn() const { return lastDrawn_; }
  const render::FrameRenderer& frame() const { return renderer_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  void handle(const SDL_Event& event);
  void pump();
  void deliver(const Translated& translated);
  // What the right Alt key is in the keyboard's layout now (on X; elsewhere it stays AltGr).
  void learnRightAlt();
  // Brings the picture up to the image and the blink phase at `time`, drawing if needed.
  void show(Instant time);
  // Lays the picture out afresh for the window's surface; false when it cannot be drawn.
  bool layOut(SDL_Surface* window);
  // Draws the text area's pixels of `part` (text area coordinates) into the window; returns
  // the window pixels drawn.
  SDL_Rect drawText(SDL_Surface* window, const render::PixelRect& part);
  void throwIfClosed();

  Clock& time_;
  render::FrameRenderer renderer_;
  render::ScreenImage image_;
  bool imageSet_ = false;
  KeyTranslator translator_;
  std::deque<Key> keys_;
  SDL_Window* window_ = nullptr;
  render::PixelShape shape_ = render::PixelShape::Tall;
  // The text area in the window's pixel format, the source of the stretch.
  SDL_Surface* text_ = nullptr;
  // The stretched text area when the window's pixels are not four bytes (else drawn in place).
  SDL_Surface* stage_ = nullptr;
  render::Placement place_;
  render::SharpScaler scaler_;
  int laidOutWidth_ = -1;
  int laidOutHeight_ = -1;
  std::uint32_t laidOutFormat_ = 0;
  int shownBorder_ = -1;
  std::uint32_t wakeEvent_ = 0;
  std::atomic<bool> woken_{false};
  bool fullScreen_ = false;
  // Full screen sized by the program itself (no window manager): the window's place before.
  std::optional<SDL_Rect> windowedPlace_;
  bool closed_ = false;
  bool interrupted_ = false;
  bool stale_ = true;  // the window needs the picture again (exposed, resized, first frame)
  std::uint64_t framesShown_ = 0;
  render::PixelRect lastDrawn_;
};

}  // namespace zorbley::window
