// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program in its window on a screenless X server (Xvfb), with or without a window
// manager, and checks what the window shows against the same screens of the game played on the
// headless platform; then ends the program one of the ways a window ends and checks its exit
// status and everything it wrote on standard error.
//
//   window_screen_check [--xvfb PATH] [--screen WxH] [--wm PATH] [--keys TEXT] [--shot FILE]
//                       [--toggle-shape] [--full-screen] [--second-window] [--end HOW]
//                       -- PROGRAM ARGS...
//
// TEXT is typed after the start-up screen is shown; "\r" in it is Enter. --toggle-shape then
// presses Alt+P and checks the other picture; --full-screen presses F11, checks the picture
// filling the screen, and F11 again; --second-window starts the program again and checks that
// its window does not open on top of the first. HOW the program is ended:
//   close      the window manager's message to close the window, sent by the check (status 0)
//   wm-close   the window manager (--wm) asked to close the window, as a task bar does (0)
//   alt-f4     Alt+F4 typed in the window (0)
//   ctrl-c     Ctrl-C typed in the window (130)
//   destroy    the window destroyed by the check, another client (0)
//   server     the X server ended (3, and one line naming the display)
//   session    E typed at the main menu, End The Session (0)
// Exit status: 0 when every check passed, 1 when one failed, 77 when it cannot run here (no
// Xvfb, no window manager); under CI=true what cannot run fails instead.
//
// The picture is checked in one of two ways. The unstretched picture at a whole multiple is
// checked cell by cell, pixel for pixel. Any other is read for its proportions (where the text
// shows in the window against where it is on the text screen, from the 640 x 480 look of the
// 4:3 monitor and the border of a twentieth all round) and compared with the sharp stretch
// worked out here from its definition: each axis scaled up by the smallest whole multiple that
// reaches the size, then linearly down to it.
// The game's headers come first: X11's macros (None, Status, Bool ...) must not meet them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/screens.h"
#include "platform/headless/headless.h"
#include "platform/render/builtin_font.h"
#include "platform/render/font.h"
#include "platform/render/frame_renderer.h"
#include "tests/support/sharp_axis.h"

namespace {

namespace render = zorbley::render;
using zorbley::Cell;
using zorbley::kColumns;
using zorbley::kRows;
using Clock = std::chrono::steady_clock;
using zorbley::test::Mix;
using zorbley::test::sharpAxis;

constexpr int kSkip = 77;
constexpr auto kScreenTimeout = std::chrono::seconds(20);
constexpr auto kExitTimeout = std::chrono::seconds(10);

// The text area on the text screen and as the monitor showed it.
constexpr int kTextWidth = 640;
constexpr int kTextHeight = 400;
constexpr int kTallTextHeight = 480;
constexpr int kTextLeft = render::kBorderWidth;  // in the renderer's frame
constexpr int kTextTop = render::kBorderHeight;

struct Options {
  std::string xvfb = "Xvfb";
  std::string screen = "1024x768";
  std::string wm;
  bool wmNamed = false;  // --wm given, even as "" (not found when the build looked)
  std::string keys;
  std::string shot;
  std::string end = "close";
  bool toggleShape = false;
  bool fullScreen = false;
  bool secondWindow = false;
  std::vector<std::string> program;
};

int cannotRun(const std::string& why) {
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") {
    std::fprintf(stderr, "FAIL: %s (under CI the check must run)\n", why.c_str());
    return 1;
  }
  std::fprintf(stderr, "SKIP: %s\n", why.c_str());
  return kSkip;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'r') {
      out += '\r';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The screen the game shows when it first waits for a key after `keys`.
render::ScreenImage expectedScreen(const std::string& keys) {
  zorbley::headless::Headless h;
  h.keys.type(keys);
  try {
    zorbley::playGame(h.io);
  } catch (const zorbley::headless::ScriptEnded&) {
  }
  return render::ScreenImage::of(h.io.console(), h.display.cursorShown());
}

// Starts `argv` with standard input on /dev/null and standard output and error on `out`
// (-1: /dev/null).
pid_t spawn(const std::vector<std::string>& argv, int out, const std::vector<std::string>& env) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(out >= 0 ? out : null, STDOUT_FILENO);
  dup2(out >= 0 ? out : null, STDERR_FILENO);
  for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

// Starts Xvfb on a free display; returns its number.
std::optional<int> startXvfb(const Options& options, pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const int fd = fds[1];
  pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string fdText = std::to_string(fd), screen = options.screen + "x24";
    execlp(options.xvfb.c_str(), options.xvfb.c_str(), "-displayfd", fdText.c_str(), "-screen", "0",
           screen.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline && text.find('\n') == std::string::npos) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (text.empty()) return std::nullopt;
  return std::atoi(text.c_str());
}

bool windowManagerRunning(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                     XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return got == Success && type == XA_WINDOW && count == 1;
}

// Whether the window manager has taken `window` over: it marks the windows it manages with
// WM_STATE, and shows them.
bool managedByWindowManager(Display* display, Window window) {
  const Atom state = XInternAtom(display, "WM_STATE", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format,
                                     &count, &after, &data);
  if (data != nullptr) XFree(data);
  XWindowAttributes attributes;
  return got == Success && type == state && count >= 1 &&
         XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A window manager that has announced itself may not handle requests yet: openbox reads what
// arrives while it starts up and acts on it only once something more arrives, so a window mapped
// meanwhile stays unshown, an unmapped child of the root, for as long as nothing else happens on
// the display. It is ready once it has shown a window of the check's own; the map request is
// made again until then, each time one more event for it to wake to.
bool windowManagerManages(Display* display, Clock::time_point deadline) {
  const Window root = DefaultRootWindow(display);
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0);
  bool managed = false;
  while (!managed && Clock::now() < deadline) {
    XMapWindow(display, probe);
    XSync(display, False);
    managed = managedByWindowManager(display, probe);
    if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XDestroyWindow(display, probe);
  XSync(display, False);
  return managed;
}

// The program's window: the viewable window named "Zorbley", wherever a window manager put it
// (other than `except`).
Window findWindow(Display* display, Window parent, Window except = 0) {
  Window root = 0, above = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, parent, &root, &above, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::string(name) == "Zorbley" && children[i] != except) found = children[i];
      XFree(name);
    }
    if (found == 0) found = findWindow(display, children[i], except);
  }
  if (children != nullptr) XFree(children);
  return found;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<render::Rgb> pixels;
  render::Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

int shiftOf(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
  return shift;
}

std::optional<Picture> capture(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  Picture picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  const int r = shiftOf(image->red_mask), g = shiftOf(image->green_mask),
            b = shiftOf(image->blue_mask);
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      picture.pixels.push_back(render::Rgb{static_cast<std::uint8_t>((p & image->red_mask) >> r),
                                           static_cast<std::uint8_t>((p & image->green_mask) >> g),
                                           static_cast<std::uint8_t>((p & image->blue_mask) >> b)});
    }
  }
  XDestroyImage(image);
  return picture;
}

// Where the text area should show in a window of `width` x `height`: the frame of the text area
// and a border of a twentieth of it all round (704 x 528 at 1x on a 4:3 monitor, 704 x 440
// unstretched) as large as fits, centred.
struct TextPlace {
  double x, y, width, height;
};

TextPlace expectedPlace(int width, int height, bool tall) {
  const double textHeight = tall ? kTallTextHeight : kTextHeight;
  const double scale = std::min(width / (kTextWidth * 1.1), height / (textHeight * 1.1));
  const double w = std::round(kTextWidth * scale), h = std::round(textHeight * scale);
  return TextPlace{std::floor((width - w) / 2), std::floor((height - h) / 2), w, h};
}

double channel(const render::FrameRenderer& frame, int x, int y, int c) {
  const render::Rgb p = frame.pixel(kTextLeft + x, kTextTop + y);
  return c == 0 ? p.red : c == 1 ? p.green : p.blue;
}

// Differences between the picture and the text screen shown at `place`, none when it matches.
std::vector<std::string> stretchedMismatches(const Picture& picture,
                                             const render::FrameRenderer& frame,
                                             const render::ScreenImage& expected,
                                             const TextPlace& place) {
  std::vector<std::string> wrong;
  const int w = static_cast<int>(place.width), h = static_cast<int>(place.height);
  const int left = static_cast<int>(place.x), top = static_cast<int>(place.y);
  const std::vector<Mix> columns = sharpAxis(kTextWidth, w), rows = sharpAxis(kTextHeight, h);
  int bad = 0;
  for (int y = 0; y < h && bad < 8; ++y) {
    const Mix& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < w && bad < 8; ++x) {
      const Mix& column = columns[static_cast<std::size_t>(x)];
      const render::Rgb got = picture.at(left + x, top + y);
      const double have[3] = {static_cast<double>(got.red), static_cast<double>(got.green),
                              static_cast<double>(got.blue)};
      for (int c = 0; c < 3; ++c) {
        const auto across = [&](int sy) {
          return channel(frame, column.first, sy, c) * (1 - column.weight) +
                 channel(frame, column.second, sy, c) * column.weight;
        };
        const double want = across(row.first) * (1 - row.weight) + across(row.second) * row.weight;
        if (std::abs(want - have[c]) > 4) {
          char text[128];
          std::snprintf(text, sizeof text,
                        "window pixel %d,%d (text row %d, column %d): channel %d is %d, not %.0f",
                        left + x, top + y, row.first / render::kGlyphHeight + 1,
                        column.first / render::kGlyphWidth + 1, c, static_cast<int>(have[c]), want);
          wrong.push_back(text);
          ++bad;
          break;
        }
      }
    }
  }
  const render::Rgb border = render::kPalette[expected.borderColour];
  if (!(picture.at(0, 0) == border) ||
      !(picture.at(picture.width - 1, picture.height - 1) == border)) {
    wrong.push_back("the window's edge is not in the border colour");
  }
  return wrong;
}

// The unstretched picture at a whole multiple, cell by cell; `scale` the multiple.
std::vector<std::string> cellMismatches(const Picture& picture, const render::FrameRenderer& frame,
                                        const render::ScreenImage& expected, int left, int top,
                                        int scale) {
  std::vector<std::string> wrong;
  const auto cellMatches = [&](int row, int column) {
    for (int fy = row * render::kGlyphHeight; fy < (row + 1) * render::kGlyphHeight; ++fy) {
      for (int fx = column * render::kGlyphWidth; fx < (column + 1) * render::kGlyphWidth; ++fx) {
        const render::Rgb want = frame.pixel(kTextLeft + fx, kTextTop + fy);
        for (int d = 0; d < scale * scale; ++d) {
          const int x = left + fx * scale + d % scale, y = top + fy * scale + d / scale;
          if (!(picture.at(x, y) == want)) return false;
        }
      }
    }
    return true;
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      if (cellMatches(row, column)) continue;
      const Cell& cell = expected.cells[row][column];
      char text[96];
      std::snprintf(text, sizeof text, "row %d, column %d: expected byte %d in attribute 0x%02X",
                    row + 1, column + 1, cell.glyph, cell.attribute);
      wrong.push_back(text);
    }
  }
  const render::Rgb border = render::kPalette[expected.borderColour];
  const int right = left + kTextWidth * scale, bottom = top + kTextHeight * scale;
  for (const auto& [x, y] : {std::pair{0, 0},
                             {left - 1, top},
                             {right, bottom - 1},
                             {left, bottom},
                             {picture.width - 1, picture.height - 1}}) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
    if (!(picture.at(x, y) == border)) {
      wrong.push_back("the border around the text is not in the border colour at " +
                      std::to_string(x) + "," + std::to_string(y));
    }
  }
  return wrong;
}

// Where the picture has anything but the border colour, and where the text screen has:
// the proportions of the picture against those of the screen.
std::vector<std::string> proportionMismatches(const Picture& picture,
                                              const render::FrameRenderer& frame,
                                              const render::ScreenImage& expected,
                                              const TextPlace& place, std::string& measured) {
  const render::Rgb border = render::kPalette[expected.borderColour];
  int x0 = kTextWidth, y0 = kTextHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < kTextHeight; ++y) {
    for (int x = 0; x < kTextWidth; ++x) {
      if (frame.pixel(kTextLeft + x, kTextTop + y) == border) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
      y1 = std::max(y1, y + 1);
    }
  }
  int px0 = picture.width, py0 = picture.height, px1 = -1, py1 = -1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) == border) continue;
      px0 = std::min(px0, x), py0 = std::min(py0, y), px1 = std::max(px1, x + 1),
      py1 = std::max(py1, y + 1);
    }
  }
  std::vector<std::string> wrong;
  if (x1 < 0) return wrong;  // nothing but the border colour: no proportions to read
  if (px1 < 0) return {"the window shows nothing but the border colour"};
  // The same stretch of the marks on the screen as of the whole text area.
  const double sx = place.width / kTextWidth, sy = place.height / kTextHeight;
  const double want[4] = {place.x + x0 * sx, place.y + y0 * sy, place.x + x1 * sx,
                          place.y + y1 * sy};
  const int got[4] = {px0, py0, px1, py1};
  char text[200];
  std::snprintf(text, sizeof text,
                "the text's marks span %d x %d window pixels for %d x %d on the screen "
                "(%.3f x %.3f each, at %d,%d)",
                px1 - px0, py1 - py0, x1 - x0, y1 - y0, double(px1 - px0) / (x1 - x0),
                double(py1 - py0) / (y1 - y0), px0, py0);
  measured = text;
  for (int i = 0; i < 4; ++i) {
    if (std::abs(got[i] - want[i]) > 2) {
      wrong.push_back(measured + "; expected " +
                      std::to_string(static_cast<int>(want[2] - want[0])) + " x " +
                      std::to_string(static_cast<int>(want[3] - want[1])) + " at " +
                      std::to_string(static_cast<int>(want[0])) + "," +
                      std::to_string(static_cast<int>(want[1])));
      break;
    }
  }
  return wrong;
}

struct Expectation {
  render::ScreenImage screen;
  bool tall = true;
  // A window of exactly this size, when given.
  std::optional<std::pair<int, int>> size;
};

std::vector<std::string> mismatches(const Picture& picture, const Expectation& expected,
                                    const render::Font& font, std::string& measured) {
  if (expected.size &&
      (picture.width != expected.size->first || picture.height != expected.size->second)) {
    return {"the window is " + std::to_string(picture.width) + " x " +
            std::to_string(picture.height) + ", not " + std::to_string(expected.size->first) +
            " x " + std::to_string(expected.size->second)};
  }
  const TextPlace place = expectedPlace(picture.width, picture.height, expected.tall);
  // Blinking cells and the cursor may be caught in either phase of their blink.
  std::vector<std::string> best;
  for (int i = 0; i < 4; ++i) {
    render::FrameRenderer frame(font);
    frame.draw(expected.screen, render::BlinkPhase{(i & 1) == 0, (i & 2) == 0});
    std::vector<std::string> wrong;
    const int scale = static_cast<int>(place.width) / kTextWidth;
    if (!expected.tall && scale * kTextWidth == place.width) {
      wrong = cellMismatches(picture, frame, expected.screen, static_cast<int>(place.x),
                             static_cast<int>(place.y), scale);
    } else {
      wrong = proportionMismatches(picture, frame, expected.screen, place, measured);
      if (wrong.empty()) wrong = stretchedMismatches(picture, frame, expected.screen, place);
    }
    if (wrong.empty()) return wrong;
    if (i == 0 || wrong.size() < best.size()) best = wrong;
  }
  return best;
}

void sendKeyEvent(Display* display, Window window, KeySym symbol, unsigned state, int type) {
  XKeyEvent event{};
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.same_screen = True;
  event.keycode = XKeysymToKeycode(display, symbol);
  event.state = state;
  event.type = type;
  XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
             reinterpret_cast<XEvent*>(&event));
}

// A key typed in the window, with its modifiers pressed before it and let go after it, as a
// keyboard does (the window follows the modifiers' own keys).
void sendKey(Display* display, Window window, KeySym symbol, unsigned state) {
  std::vector<KeySym> modifiers;
  if (state & ShiftMask) modifiers.push_back(XK_Shift_L);
  if (state & ControlMask) modifiers.push_back(XK_Control_L);
  if (state & Mod1Mask) modifiers.push_back(XK_Alt_L);
  for (const KeySym modifier : modifiers) sendKeyEvent(display, window, modifier, 0, KeyPress);
  sendKeyEvent(display, window, symbol, state, KeyPress);
  sendKeyEvent(display, window, symbol, state, KeyRelease);
  for (const KeySym modifier : modifiers)
    sendKeyEvent(display, window, modifier, state, KeyRelease);
  XFlush(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

void typeKeys(Display* display, Window window, const std::string& keys) {
  for (const char c : keys) {
    KeySym symbol = c == '\r' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
    if (c == ' ') symbol = XK_space;
    sendKey(display, window, symbol, c >= 'A' && c <= 'Z' ? ShiftMask : 0);
  }
}

void sendMessage(Display* display, Window to, Window about, const char* type, long value,
                 long mask) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = about;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = value;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, to, False, mask, &event);
  XFlush(display);
}

void writePpm(const std::string& path, const Picture& picture) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return;
  std::fprintf(out, "P6\n%d %d\n255\n", picture.width, picture.height);
  for (const render::Rgb& p : picture.pixels) {
    const unsigned char bytes[3] = {p.red, p.green, p.blue};
    std::fwrite(bytes, 1, 3, out);
  }
  std::fclose(out);
}

// Waits until the window shows what is expected; the last differences when it never does.
bool waitForScreen(Display* display, Window& window, const Expectation& expected,
                   const render::Font& font, const char* what, Picture& last) {
  std::vector<std::string> wrong{"no window appeared"};
  std::string measured;
  const auto deadline = Clock::now() + kScreenTimeout;
  while (Clock::now() < deadline) {
    if (window == 0) window = findWindow(display, DefaultRootWindow(display));
    if (window != 0) {
      if (std::optional<Picture> picture = capture(display, window)) {
        last = *picture;
        wrong = mismatches(last, expected, font, measured);
        if (wrong.empty()) {
          std::printf("ok: the window shows %s at %d x %d%s%s\n", what, last.width, last.height,
                      measured.empty() ? "" : ": ", measured.c_str());
          return true;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::fprintf(stderr, "FAIL: the window does not show %s (%zu differences):\n", what,
               wrong.size());
  for (std::size_t i = 0; i < wrong.size() && i < 12; ++i)
    std::fprintf(stderr, "  %s\n", wrong[i].c_str());
  return false;
}

// Where the window's top left corner is on the screen.
std::pair<int, int> cornerOf(Display* display, Window window) {
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return {x, y};
}

// Starts the program a second time beside the first, whose window is `first`: its window must
// open elsewhere, placed by the window manager or, without one, by the program itself.
bool secondWindowElsewhere(Display* display, Window first, const Options& options,
                           const std::vector<std::string>& env) {
  pid_t second = spawn(options.program, -1, env);
  Window window = 0;
  const auto deadline = Clock::now() + kScreenTimeout;
  while (window == 0 && Clock::now() < deadline) {
    window = findWindow(display, DefaultRootWindow(display), first);
    if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  bool ok = window != 0;
  if (!ok) std::fprintf(stderr, "FAIL: the second window did not open\n");
  if (ok) {
    // A window manager places a window as it maps it, but one that is slow under load may move
    // it again just after: the place counts once it has held still for a quarter of a second.
    std::pair<int, int> two = cornerOf(display, window);
    for (auto still = Clock::now();
         Clock::now() - still < std::chrono::milliseconds(250) && Clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      const std::pair<int, int> now = cornerOf(display, window);
      if (now != two) two = now, still = Clock::now();
    }
    const std::pair<int, int> one = cornerOf(display, first);
    ok = one != two;
    std::fprintf(ok ? stdout : stderr, "%s: the first window at %d,%d, the second at %d,%d\n",
                 ok ? "ok" : "FAIL", one.first, one.second, two.first, two.second);
  }
  kill(second, SIGKILL);
  waitpid(second, nullptr, 0);
  return ok;
}

std::optional<int> waitForExit(pid_t pid) {
  const auto deadline = Clock::now() + kExitTimeout;
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game's windows come and go while the check looks at them: a request about a window that
// has just gone is not a failure of the check, which looks again. (Xlib's own handler would end
// the check on the spot.)
int ignoreXError(Display*, XErrorEvent*) { return 0; }

bool hasArgument(const std::vector<std::string>& program, const char* argument) {
  return std::find(program.begin(), program.end(), argument) != program.end();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--toggle-shape") {
      options.toggleShape = true;
      continue;
    }
    if (arg == "--full-screen") {
      options.fullScreen = true;
      continue;
    }
    if (arg == "--second-window") {
      options.secondWindow = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const std::string value = argv[++i];
    if (arg == "--xvfb")
      options.xvfb = value;
    else if (arg == "--screen")
      options.screen = value;
    else if (arg == "--wm")
      options.wm = value, options.wmNamed = true;
    else if (arg == "--keys")
      options.keys = unescape(value);
    else if (arg == "--shot")
      options.shot = value;
    else if (arg == "--end")
      options.end = value;
  }
  for (; i < argc; ++i) options.program.push_back(argv[i]);
  const std::vector<std::string> ends = {"close",   "wm-close", "alt-f4", "ctrl-c",
                                         "destroy", "server",   "session"};
  if (options.program.empty() || std::find(ends.begin(), ends.end(), options.end) == ends.end()) {
    std::fprintf(stderr,
                 "usage: window_screen_check [--xvfb PATH] [--screen WxH] [--wm PATH] [--keys TEXT]"
                 " [--shot FILE] [--toggle-shape] [--full-screen] [--second-window]\n"
                 "  [--end close|wm-close|alt-f4|ctrl-c|destroy|server|session] -- PROGRAM "
                 "ARGS...\n");
    return 2;
  }
  const auto missing = [](const std::string& path) {
    return path.empty() || (path.find('/') != std::string::npos && access(path.c_str(), X_OK) != 0);
  };
  if (missing(options.xvfb)) return cannotRun("no Xvfb (Debian's xvfb package)");
  if ((options.end == "wm-close" || options.wmNamed) && missing(options.wm)) {
    return cannotRun("no window manager (Debian's openbox package)");
  }
  const render::Font& font = render::builtinFont();
  int screenWidth = 0, screenHeight = 0;
  if (std::sscanf(options.screen.c_str(), "%dx%d", &screenWidth, &screenHeight) != 2) {
    std::fprintf(stderr, "window_screen_check: --screen wants WIDTHxHEIGHT\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  pid_t server = 0;
  const std::optional<int> number = startXvfb(options, server);
  if (!number) {
    stop(server);
    return cannotRun("Xvfb did not start");
  }
  const std::string name = ":" + std::to_string(*number);
  XSetErrorHandler(ignoreXError);
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) {
    stop(server);
    return cannotRun("cannot connect to Xvfb on " + name);
  }
  pid_t wm = 0;
  if (!options.wm.empty()) {
    wm = spawn({options.wm}, -1, {"DISPLAY=" + name});
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!windowManagerRunning(display) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!windowManagerRunning(display)) {
      XCloseDisplay(display);
      stop(wm);
      stop(server);
      return cannotRun("the window manager " + options.wm + " did not start");
    }
    if (!windowManagerManages(display, deadline)) {
      XCloseDisplay(display);
      stop(wm);
      stop(server);
      std::fprintf(stderr, "FAIL: the window manager %s does not show a new window\n",
                   options.wm.c_str());
      return 1;
    }
  }

  char errors[] = "/tmp/zorbley-window-check-XXXXXX";
  const int errorFd = mkstemp(errors);
  std::vector<std::string> env = {"DISPLAY=" + name, "SDL_AUDIODRIVER=dummy"};
  if (std::getenv("ASAN_OPTIONS") == nullptr) env.push_back("ASAN_OPTIONS=detect_leaks=0");
  pid_t game = spawn(options.program, errorFd, env);
  close(errorFd);

  Expectation expected;
  expected.tall = !hasArgument(options.program, "--square-pixels");
  bool ok = true;
  Window window = 0;
  Picture last;
  expected.screen = expectedScreen("");
  ok = waitForScreen(display, window, expected, font, "the start-up screen", last);
  if (ok && !options.keys.empty()) {
    typeKeys(display, window, options.keys);
    expected.screen = expectedScreen(options.keys);
    ok = waitForScreen(display, window, expected, font, "the screen after the keys", last);
  }
  if (!options.shot.empty() && !last.pixels.empty()) writePpm(options.shot, last);
  if (ok && options.toggleShape) {
    sendKey(display, window, XK_p, Mod1Mask);
    expected.tall = !expected.tall;
    ok = waitForScreen(display, window, expected, font,
                       expected.tall ? "the 4:3 picture after Alt+P" : "square pixels after Alt+P",
                       last);
  }
  if (ok && options.secondWindow) ok = secondWindowElsewhere(display, window, options, env);
  if (ok && options.fullScreen) {
    const std::pair<int, int> windowed{last.width, last.height};
    sendKey(display, window, XK_F11, 0);
    expected.size = std::pair{screenWidth, screenHeight};
    ok = waitForScreen(display, window, expected, font, "the picture filling the screen", last);
    if (ok) {
      sendKey(display, window, XK_F11, 0);
      expected.size = windowed;
      ok = waitForScreen(display, window, expected, font, "the window again after F11", last);
    }
  }
  if (ok) {
    int want = 0;
    if (options.end == "close") {
      sendMessage(display, window, window, "WM_PROTOCOLS",
                  static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False)), NoEventMask);
    } else if (options.end == "wm-close") {
      // As a task bar asks the window manager, which then asks the window.
      sendMessage(display, DefaultRootWindow(display), window, "_NET_CLOSE_WINDOW", CurrentTime,
                  SubstructureRedirectMask | SubstructureNotifyMask);
    } else if (options.end == "alt-f4") {
      sendKey(display, window, XK_F4, Mod1Mask);
    } else if (options.end == "ctrl-c") {
      sendKey(display, window, XK_c, ControlMask);
      want = 130;
    } else if (options.end == "destroy") {
      XDestroyWindow(display, window);
      XFlush(display);
    } else if (options.end == "session") {
      typeKeys(display, window, "E");
    } else if (options.end == "server") {
      XCloseDisplay(display);
      display = nullptr;
      stop(wm);
      stop(server);
      want = 3;
    }
    const std::optional<int> status = waitForExit(game);
    if (!status) {
      std::fprintf(stderr, "FAIL: the program did not end (%s)\n", options.end.c_str());
      ok = false;
    } else {
      game = 0;
      if (*status != want) {
        std::fprintf(stderr, "FAIL: the program ended with status %d, not %d (%s)\n", *status, want,
                     options.end.c_str());
        ok = false;
      }
    }
  }
  if (game > 0) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  // Nothing on standard error but, when the server went, the one line that says so.
  const std::string said = readFile(errors);
  unlink(errors);
  const std::string wantSaid =
      options.end == "server" ? "zorbley: the connection to the display '" + name + "' was lost\n"
                              : "";
  if (ok && said != wantSaid) {
    std::fprintf(stderr, "FAIL: the program wrote on standard error:\n%s\n(expected: %s)\n",
                 said.c_str(), wantSaid.empty() ? "nothing" : wantSaid.c_str());
    ok = false;
  } else if (!said.empty()) {
    std::fprintf(stderr, "the program's standard error:\n%s", said.c_str());
  }
  if (display != nullptr) XCloseDisplay(display);
  stop(wm);
  stop(server);
  if (ok)
    std::printf("PASS: every picture as expected; ended by %s as expected\n", options.end.c_str());
  return ok ? 0 : 1;
}
