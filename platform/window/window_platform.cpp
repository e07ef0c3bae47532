#include "platform/window/window_platform.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "platform/render/layout.h"
#include "platform/render/palette.h"
#include "platform/window/icon.h"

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

// Xlib's own handler for a protocol error ends the program with status 1. On X the window's
// requests can race its own closing (a message to a window that has just gone), which must not
// turn closing the window into a failure: such errors are let pass. SDL links Xlib, so the
// handler is set through the library already loaded with it (none: not on X, nothing to do).
int letXErrorPass(void*, void*) { return 0; }

void letXErrorsPass() {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(void*, void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) set(letXErrorPass);
  dlclose(xlib);
}

}  // namespace

WindowPlatform::WindowPlatform(const render::Font& font, Clock& time, WindowSettings settings)
    : time_(time), renderer_(font) {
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
  // Before SDL starts the video: SDL keeps the handler it finds and puts it back when it
  // closes the display, which is when such a late error arrives.
  letXErrorsPass();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) failed("cannot open a window");
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (!driverNamed && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(kNoDisplay);
  }
  wakeEvent_ = SDL_RegisterEvents(1);

  int scale = settings.scale;
  if (scale <= 0) {
    SDL_Rect usable{0, 0, render::kFrameWidth, render::kFrameHeight + kDecorationHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    scale = render::wholeScaleFitting(usable.w, usable.h - kDecorationHeight);
  }
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             render::kFrameWidth * scale, render::kFrameHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    failed("cannot open a window");
  }
  SDL_SetWindowMinimumSize(window_, render::kFrameWidth / 4, render::kFrameHeight / 4);
  setIcon(window_);
  // The frame as a surface of its own pixels, the source of every copy into the window.
  frameSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(renderer_.pixels()), render::kFrameWidth, render::kFrameHeight,
      32, render::FrameRenderer::kPitch, SDL_PIXELFORMAT_RGBA32);
  if (frameSurface_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    const std::string reason = SDL_GetError();
    if (frameSurface_ != nullptr) SDL_FreeSurface(frameSurface_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot draw in the window: " + reason);
  }
  // Events the game has no use for are not even queued, so they never end a wait.
  for (const Uint32 type : kIgnoredEvents) SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  if (settings.fullScreen) setFullScreen(true);
}

WindowPlatform::~WindowPlatform() {
  SDL_StopTextInput();
  SDL_FreeSurface(frameSurface_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowPlatform::setFullScreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullScreen_ = on;
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  stale_ = true;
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

void WindowPlatform::deliver(const Translated& translated) {
  for (const Key& key : translated.keys) keys_.push_back(key);
  switch (translated.command) {
    case KeyCommand::None:
      break;
    case KeyCommand::ToggleFullScreen:
      setFullScreen(!fullScreen_);
      break;
    case KeyCommand::Interrupt:
      closed_ = true;
      break;
  }
}

void WindowPlatform::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_KEYDOWN:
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

void WindowPlatform::copyFrame(SDL_Surface* window, const render::Placement& place,
                               const render::PixelRect& part) {
  SDL_Rect source{part.x, part.y, part.width, part.height};
  if (place.scale > 0) {
    // Whole multiples: every frame pixel becomes a square of scale x scale window pixels.
    SDL_Rect target{place.x + part.x * place.scale, place.y + part.y * place.scale,
                    part.width * place.scale, part.height * place.scale};
    SDL_BlitScaled(frameSurface_, &source, window, &target);
    return;
  }
  // Shrunk to fit: smoothly, from the frame in the window's own pixel format.
  SDL_Surface* converted = SDL_ConvertSurface(frameSurface_, window->format, 0);
  SDL_Rect whole{0, 0, render::kFrameWidth, render::kFrameHeight};
  SDL_Rect target{place.x, place.y, place.width, place.height};
  if (converted == nullptr || SDL_SoftStretchLinear(converted, &whole, window, &target) != 0) {
    SDL_BlitScaled(frameSurface_, &whole, window, &target);
  }
  if (converted != nullptr) SDL_FreeSurface(converted);
}

void WindowPlatform::show(Instant time) {
  if (!imageSet_) return;
  const std::optional<render::PixelRect> changed =
      renderer_.draw(image_, render::blinkPhaseAt(time));
  if (image_.borderColour != shownBorder_) stale_ = true;  // the letterbox changes colour too
  if (!stale_ && !changed) return;
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (window == nullptr) return;
  const render::Placement place = render::placeFrame(window->w, window->h);
  if (stale_ || place.scale == 0) {
    const render::Rgb border = render::kPalette[image_.borderColour & 15];
    const Uint32 paint = SDL_MapRGB(window->format, border.red, border.green, border.blue);
    SDL_FillRect(window, nullptr, paint);
    copyFrame(window, place, render::PixelRect{0, 0, render::kFrameWidth, render::kFrameHeight});
    SDL_UpdateWindowSurface(window_);
    stale_ = false;
    shownBorder_ = image_.borderColour;
  } else {
    // Only the cells that changed (a blink: just the blinking cells) go to the screen.
    copyFrame(window, place, *changed);
    const SDL_Rect rect{place.x + changed->x * place.scale, place.y + changed->y * place.scale,
                        changed->width * place.scale, changed->height * place.scale};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }
  ++framesShown_;
}

void WindowPlatform::throwIfClosed() const {
  if (closed_) throw WindowClosed();
}

}  // namespace zorbley::window
