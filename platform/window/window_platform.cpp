// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/window_platform.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "platform/render/layout.h"
#include "platform/render/palette.h"
#include "platform/window/icon.h"
#include "platform/window/x11_watch.h"

namespace zorbley::window {

namespace {

constexpr const char* kTitle = "Zorbley";
// Room left on the desktop for the window's title bar when choosing its first size.
constexpr int kDecorationHeight = 48;
constexpr int kIconScale = 4;
constexpr Uint32 kIgnoredEvents[] = {
    SDL_KEYUP,      SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
    SDL_FINGERDOWN, SDL_FINGERUP,    SDL_FINGERMOTION,    SDL_TEXTEDITING,   SDL_KEYMAPCHANGED,
    SDL_DROPBEGIN,  SDL_DROPFILE,    SDL_DROPTEXT,        SDL_DROPCOMPLETE,  SDL_SYSWMEVENT};

constexpr const char* kNoDisplay =
    "cannot open a window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";

bool hasValue(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr && *value != '\0';
}

[[noreturn]] void failed(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

void setIcon(SDL_Window* window) {
  constexpr int size = kIconSize * kIconScale;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  const render::Rgb ink = render::kPalette[kIconInk];
  const render::Rgb paper = render::kPalette[kIconPaper];
  const Uint32 inkPixel = SDL_MapRGB(icon->format, ink.red, ink.green, ink.blue);
  const Uint32 paperPixel = SDL_MapRGB(icon->format, paper.red, paper.green, paper.blue);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < size; ++x) {
      row[x] = kIconRows[y / kIconScale][x / kIconScale] == '#' ? inkPixel : paperPixel;
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// Milliseconds from `now` to `until` on the 1193182 Hz clock, rounded up.
int millisecondsUntil(Instant now, Instant until) {
  const Instant periods = until - now;
  if (periods <= 0) return 0;
  const Instant ms = (periods * 1000 + kTimerHz - 1) / kTimerHz;
  return static_cast<int>(std::min<Instant>(ms, INT_MAX));
}

// The display named in the environment, for a message: X's, else Wayland's.
std::string displayName() {
  const char* name = SDL_getenv(hasValue("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
  return name != nullptr ? name : "";
}

constexpr render::PixelRect kTextArea{render::kBorderWidth, render::kBorderHeight,
                                      render::kTextWidth, render::kTextHeight};

}  // namespace

WindowPlatform::WindowPlatform(const render::Font& font, Clock& time, WindowSettings settings)
    : time_(time),
      renderer_(font),
      shape_(settings.squarePixels ? render::PixelShape::Square : render::PixelShape::Tall) {
  // A game waiting for a key may wait for hours: let the screen saver run meanwhile.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A text screen needs no graphics card: it is drawn in software straight into the window's
  // own pixels, so the program stays small and quiet (no GL driver and its threads), and a
  // blink sends only the blinking cells to the screen. SDL_FRAMEBUFFER_ACCELERATION in the
  // environment still chooses otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Signals keep their usual meaning (Ctrl-C in the starting terminal ends the program).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without a display SDL would fall back to an invisible window (or take over the console):
  // refuse, unless a video driver was asked for by name.
  const bool driverNamed = hasValue("SDL_VIDEODRIVER");
  if (!driverNamed && !hasValue("DISPLAY") && !hasValue("WAYLAND_DISPLAY")) {
    throw std::runtime_error(kNoDisplay);
  }
  if (!driverNamed) {
    // Only the display the environment names: Wayland's client library is not even loaded
    // without WAYLAND_DISPLAY, and never a display nobody sees.
    const bool x = hasValue("DISPLAY"), wayland = hasValue("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x && wayland ? "x11,wayland" : wayland ? "wayland" : "x11");
  }
  x11::prepare();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (driverNamed) failed("cannot open a window");
    throw std::runtime_error("cannot open the display '" + displayName() + "'");
  }
  wakeEvent_ = SDL_RegisterEvents(1);

  const int viewHeight = render::viewHeight(shape_);
  int width = render::kViewWidth, height = viewHeight;
  SDL_Rect usable{0, 0, width, height + kDecorationHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  usable.h -= kDecorationHeight;
  if (settings.scale > 0 || (usable.w >= width && usable.h >= height)) {
    const int scale =
        settings.scale > 0 ? settings.scale : render::wholeScaleFitting(usable.w, usable.h, shape_);
    width *= scale;
    height *= scale;
  } else {
    // A desktop smaller than the picture at 1x: as large as fits, in the same shape.
    const render::Placement fit = render::placeText(usable.w, usable.h, shape_);
    width = std::max(1, fit.width * render::kViewWidth / render::kShownTextWidth);
    height = std::max(1, fit.height * viewHeight / render::shownTextHeight(shape_));
  }
  // Hidden until it has its place (x11::placeWhenShown): centred is only where it would go when
  // nothing else decides.
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    failed("cannot open a window");
  }
  SDL_SetWindowMinimumSize(window_, render::kViewWidth / 4, render::viewHeight(shape_) / 4);
  setIcon(window_);
  if (SDL_GetWindowSurface(window_) == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot draw in the window: " + reason);
  }
  x11::placeWhenShown(window_);
  SDL_ShowWindow(window_);
  // Events the game has no use for are not even queued, so they never end a wait.
  for (const Uint32 type : kIgnoredEvents) SDL_EventState(type, SDL_IGNORE);
  // On X, the news of the window's end (the other window system events stay ignored).
  x11::watch(window_);
  learnRightAlt();
  SDL_StartTextInput();
  if (settings.fullScreen) setFullScreen(true);
}

WindowPlatform::~WindowPlatform() {
  SDL_StopTextInput();
  x11::unwatch();
  SDL_FreeSurface(text_);
  SDL_FreeSurface(stage_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowPlatform::setFullScreen(bool on) {
  if (on == fullScreen_) return;
  if (on && x11::withoutWindowManager(window_)) {
    // Nobody to ask for full screen: the window covers the screen it is on by itself.
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
      return;
    }
    SDL_Rect place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    windowedPlace_ = place;
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_RaiseWindow(window_);
  } else if (!on && windowedPlace_) {
    SDL_SetWindowSize(window_, windowedPlace_->w, windowedPlace_->h);
    SDL_SetWindowPosition(window_, windowedPlace_->x, windowedPlace_->y);
    windowedPlace_.reset();
  } else if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  fullScreen_ = on;
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  stale_ = true;
}

void WindowPlatform::setPixelShape(render::PixelShape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  SDL_SetWindowMinimumSize(window_, render::kViewWidth / 4, render::viewHeight(shape_) / 4);
  stale_ = true;
  show(time_.now());
}

void WindowPlatform::present(const Console& console, bool cursorShown) {
  image_ = render::ScreenImage::of(console, cursorShown);
  imageSet_ = true;
  show(time_.now());
}

std::optional<Key> WindowPlatform::pollKey() {
  pump();
  throwIfClosed();
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void WindowPlatform::waitUntil(std::optional<Instant> deadline) {
  pump();
  throwIfClosed();
  if (woken_.exchange(false) || !keys_.empty()) return;
  Instant now = time_.now();
  if (deadline && now >= *deadline) return;
  std::optional<Instant> until = deadline;
  if (imageSet_) {
    if (std::optional<Instant> blink = render::nextBlinkChange(image_, now)) {
      until = until ? std::min(*until, *blink) : *blink;
    }
  }
  SDL_Event event;
  const int got =
      until ? SDL_WaitEventTimeout(&event, millisecondsUntil(now, *until)) : SDL_WaitEvent(&event);
  if (got != 0) handle(event);
  pump();
  throwIfClosed();
}

void WindowPlatform::wake() {
  // One wake event in the queue is enough; the flag also covers one already taken by a poll.
  if (woken_.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void WindowPlatform::pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  show(time_.now());
}

void WindowPlatform::learnRightAlt() {
  if (const std::optional<unsigned long> keysym = x11::rightAltKeysym(window_)) {
    translator_.setRightAlt(rightAltOf(*keysym));
  }
}

void WindowPlatform::deliver(const Translated& translated) {
  for (const Key& key : translated.keys) keys_.push_back(key);
  switch (translated.command) {
    case KeyCommand::None:
      break;
    case KeyCommand::ToggleFullScreen:
      setFullScreen(!fullScreen_);
      break;
    case KeyCommand::ToggleSquarePixels:
      setPixelShape(shape_ == render::PixelShape::Tall ? render::PixelShape::Square
                                                       : render::PixelShape::Tall);
      break;
    case KeyCommand::Close:
      closed_ = true;
      break;
    case KeyCommand::Interrupt:
      closed_ = true;
      interrupted_ = true;
      break;
  }
}

void WindowPlatform::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_KEYDOWN:
      // The layout may have changed since: ask again each time the right Alt goes down.
      if (event.key.keysym.scancode == SDL_SCANCODE_RALT && event.key.repeat == 0) {
        learnRightAlt();
      }
      deliver(translator_.keyDown(event.key));
      break;
    case SDL_TEXTINPUT:
      deliver(translator_.text(event.text.text));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          stale_ = true;
          break;
        default:  // focus, the mouse pointer, moves: the picture stays as it is
          break;
      }
      break;
    default:
      break;
  }
}

bool WindowPlatform::layOut(SDL_Surface* window) {
  place_ = render::placeText(window->w, window->h, shape_);
  if (scaler_.targetWidth() != place_.width || scaler_.targetHeight() != place_.height) {
    scaler_ =
        render::SharpScaler(render::kTextWidth, render::kTextHeight, place_.width, place_.height);
  }
  // The stretch mixes the pixels' bytes: it works in the window's own four-byte format, or
  // in one of its own then copied over.
  const bool inPlace = window->format->BytesPerPixel == 4;
  const Uint32 format = inPlace ? window->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
  if (text_ == nullptr || text_->format->format != format) {
    SDL_FreeSurface(text_);
    text_ = SDL_CreateRGBSurfaceWithFormat(0, render::kTextWidth, render::kTextHeight, 32, format);
  }
  SDL_FreeSurface(stage_);
  stage_ = nullptr;
  if (!inPlace) {
    stage_ = SDL_CreateRGBSurfaceWithFormat(0, place_.width, place_.height, 32, format);
  }
  laidOutWidth_ = window->w;
  laidOutHeight_ = window->h;
  laidOutFormat_ = window->format->format;
  return text_ != nullptr && (inPlace || stage_ != nullptr);
}

SDL_Rect WindowPlatform::drawText(SDL_Surface* window, const render::PixelRect& part) {
  // The changed pixels into the window's format...
  const auto* frame = reinterpret_cast<const std::uint8_t*>(renderer_.pixels());
  const std::size_t from =
      static_cast<std::size_t>(kTextArea.y + part.y) * render::FrameRenderer::kPitch +
      static_cast<std::size_t>(kTextArea.x + part.x) * 4;
  auto* into = static_cast<std::uint8_t*>(text_->pixels) +
               static_cast<std::ptrdiff_t>(part.y) * text_->pitch + part.x * 4;
  SDL_ConvertPixels(part.width, part.height, SDL_PIXELFORMAT_RGBA32, frame + from,
                    render::FrameRenderer::kPitch, text_->format->format, into, text_->pitch);
  // ... then the window pixels that show them, stretched.
  const render::PixelRect shown = scaler_.targetOf(part);
  const auto* source = static_cast<const std::uint32_t*>(text_->pixels);
  const int sourcePitch = text_->pitch / 4;
  if (stage_ == nullptr) {
    auto* target = static_cast<std::uint32_t*>(window->pixels) +
                   static_cast<std::ptrdiff_t>(place_.y) * (window->pitch / 4) + place_.x;
    scaler_.scale(source, sourcePitch, target, window->pitch / 4, shown);
  } else {
    scaler_.scale(source, sourcePitch, static_cast<std::uint32_t*>(stage_->pixels),
                  stage_->pitch / 4, shown);
    SDL_Rect stageRect{shown.x, shown.y, shown.width, shown.height};
    SDL_Rect windowRect{place_.x + shown.x, place_.y + shown.y, shown.width, shown.height};
    SDL_BlitSurface(stage_, &stageRect, window, &windowRect);
  }
  return SDL_Rect{place_.x + shown.x, place_.y + shown.y, shown.width, shown.height};
}

void WindowPlatform::show(Instant time) {
  if (!imageSet_) return;
  const std::optional<render::PixelRect> changed =
      renderer_.draw(image_, render::blinkPhaseAt(time));
  if (image_.borderColour != shownBorder_) stale_ = true;  // the letterbox changes colour too
  if (!stale_ && !changed) return;
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (window == nullptr) return;
  if (window->w != laidOutWidth_ || window->h != laidOutHeight_ ||
      window->format->format != laidOutFormat_) {
    stale_ = true;  // a new size: the whole picture again, laid out for it
  }
  if (stale_) {
    if (!layOut(window)) return;
    const render::Rgb border = render::kPalette[image_.borderColour & 15];
    SDL_FillRect(window, nullptr,
                 SDL_MapRGB(window->format, border.red, border.green, border.blue));
    drawText(window, render::PixelRect{0, 0, render::kTextWidth, render::kTextHeight});
    SDL_UpdateWindowSurface(window_);
    lastDrawn_ = render::PixelRect{0, 0, window->w, window->h};
    stale_ = false;
    shownBorder_ = image_.borderColour;
  } else {
    // Only the cells that changed (a blink: just the blinking cells) go to the screen.
    const int x0 = std::max(changed->x, kTextArea.x) - kTextArea.x;
    const int y0 = std::max(changed->y, kTextArea.y) - kTextArea.y;
    const int x1 =
        std::min(changed->x + changed->width, kTextArea.x + kTextArea.width) - kTextArea.x;
    const int y1 =
        std::min(changed->y + changed->height, kTextArea.y + kTextArea.height) - kTextArea.y;
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect rect = drawText(window, render::PixelRect{x0, y0, x1 - x0, y1 - y0});
    if (rect.w > 0 && rect.h > 0) SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    lastDrawn_ = render::PixelRect{rect.x, rect.y, rect.w, rect.h};
  }
  ++framesShown_;
}

void WindowPlatform::throwIfClosed() {
  if (x11::windowGone()) closed_ = true;
  if (closed_) throw WindowClosed(interrupted_);
}

}  // namespace zorbley::window
