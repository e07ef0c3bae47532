// Runs the program in its window on a screenless X server (Xvfb) and checks what the window
// shows, cell by cell, against the same screens of the game played on the headless platform.
// Optionally types keys first, writes the window's picture to a file, and closes the window
// (the program must then end as on Ctrl-C).
//
//   window_screen_check [--xvfb PATH] [--keys TEXT] [--shot FILE.ppm] -- PROGRAM ARGS...
//
// TEXT is typed after the start-up screen is shown; "\r" in it is Enter. Exit status: 0 when
// every check passed, 1 when one failed, 77 when it cannot run here (no Xvfb, no font).
// The game's headers come first: X11's macros (None, Status, Bool ...) must not meet them.
#include "platform/headless/headless.h"
#include "platform/render/font.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/layout.h"
#include "game/screens.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace render = zorbley::render;
using zorbley::Cell;
using zorbley::kColumns;
using zorbley::kRows;
using Clock = std::chrono::steady_clock;

constexpr int kSkip = 77;
constexpr auto kScreenTimeout = std::chrono::seconds(20);
constexpr auto kExitTimeout = std::chrono::seconds(10);
constexpr int kInterruptStatus = 130;

struct Options {
  std::string xvfb = "Xvfb";
  std::string keys;
  std::string shot;
  std::vector<std::string> program;
};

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

pid_t spawn(const std::vector<std::string>& argv, int keepFd, const std::vector<std::string>& env) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  if (keepFd < 0) {
    // The program's own messages stay visible; the X server's are not wanted.
  } else {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// Starts Xvfb on a free display; returns its number.
std::optional<int> startXvfb(const std::string& xvfb, pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  pid = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp", "-noreset"},
              fds[1], {});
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

// The program's window: the first viewable top-level window of a sensible size.
Window findWindow(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && attributes.width >= render::kFrameWidth / 4) {
      found = children[i];
    }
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

// The cells of `expected` that the picture does not show in any blink phase, as text.
std::vector<std::string> mismatches(const Picture& picture, const render::ScreenImage& expected,
                                    const render::Font& font) {
  std::vector<render::FrameRenderer> phases;
  for (int i = 0; i < 4; ++i) {
    phases.emplace_back(font);
    phases.back().draw(expected, render::BlinkPhase{(i & 1) != 0, (i & 2) != 0});
  }
  const render::Placement place = render::placeFrame(picture.width, picture.height);
  std::vector<std::string> wrong;
  if (place.scale == 0) {
    wrong.push_back("the window is smaller than the frame: no whole-multiple picture to check");
    return wrong;
  }
  const auto blockMatches = [&](const render::FrameRenderer& frame, int fx0, int fy0, int w,
                                int h) {
    for (int fy = fy0; fy < fy0 + h; ++fy) {
      for (int fx = fx0; fx < fx0 + w; ++fx) {
        const render::Rgb want = frame.pixel(fx, fy);
        for (int d = 0; d < place.scale * place.scale; ++d) {
          const int x = place.x + fx * place.scale + d % place.scale;
          const int y = place.y + fy * place.scale + d / place.scale;
          if (!(picture.at(x, y) == want)) return false;
        }
      }
    }
    return true;
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int fx = render::kBorderWidth + column * render::kGlyphWidth;
      const int fy = render::kBorderHeight + row * render::kGlyphHeight;
      bool ok = false;
      for (const auto& frame : phases) {
        ok = ok || blockMatches(frame, fx, fy, render::kGlyphWidth, render::kGlyphHeight);
      }
      if (!ok) {
        const Cell& cell = expected.cells[row][column];
        char text[96];
        std::snprintf(text, sizeof text, "row %d, column %d: expected byte %d in attribute 0x%02X",
                      row + 1, column + 1, cell.glyph, cell.attribute);
        wrong.push_back(text);
      }
    }
  }
  if (!blockMatches(phases[0], 0, 0, render::kFrameWidth, render::kBorderHeight)) {
    wrong.push_back("the border above the text is not in the border colour");
  }
  const render::Rgb border = render::kPalette[expected.borderColour];
  if (!(picture.at(0, 0) == border) ||
      !(picture.at(picture.width - 1, picture.height - 1) == border)) {
    wrong.push_back("the window's edge is not in the border colour");
  }
  return wrong;
}

void typeKeys(Display* display, Window window, const std::string& keys) {
  for (const char c : keys) {
    KeySym symbol = c == '\r' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
    if (c == ' ') symbol = XK_space;
    const bool shift = c >= 'A' && c <= 'Z';
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, symbol);
    event.state = shift ? ShiftMask : 0;
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

void closeWindow(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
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

// Waits until the window shows `expected`; the last differences when it never does.
bool waitForScreen(Display* display, Window& window, const render::ScreenImage& expected,
                   const render::Font& font, const char* what, Picture& last) {
  std::vector<std::string> wrong{"no window appeared"};
  const auto deadline = Clock::now() + kScreenTimeout;
  while (Clock::now() < deadline) {
    if (window == 0) window = findWindow(display);
    if (window != 0) {
      if (std::optional<Picture> picture = capture(display, window)) {
        last = *picture;
        wrong = mismatches(last, expected, font);
        if (wrong.empty()) return true;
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

// The game's windows come and go while the check looks at them: a request about a window that
// has just gone is not a failure of the check, which looks again. (Xlib's own handler would end
// the check on the spot.)
int ignoreXError(Display*, XErrorEvent*) { return 0; }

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
    if (i + 1 >= argc) break;
    if (arg == "--xvfb")
      options.xvfb = argv[++i];
    else if (arg == "--keys")
      options.keys = unescape(argv[++i]);
    else if (arg == "--shot")
      options.shot = argv[++i];
  }
  for (; i < argc; ++i) options.program.push_back(argv[i]);
  if (options.program.empty()) {
    std::fprintf(stderr,
                 "usage: window_screen_check [--xvfb PATH] [--keys TEXT] [--shot FILE] -- PROGRAM "
                 "ARGS...\n");
    return 2;
  }
  if (options.xvfb.empty() ||
      (options.xvfb.find('/') != std::string::npos && access(options.xvfb.c_str(), X_OK) != 0)) {
    std::fprintf(stderr, "SKIP: no Xvfb (Debian's xvfb package)\n");
    return kSkip;
  }
  const render::FontLoad font = render::loadFont(std::nullopt);
  if (!font.font) {
    std::fprintf(stderr, "SKIP: %s\n", font.error.c_str());
    return kSkip;
  }
  signal(SIGPIPE, SIG_IGN);
  pid_t server = 0;
  const std::optional<int> number = startXvfb(options.xvfb, server);
  if (!number) {
    std::fprintf(stderr, "SKIP: Xvfb did not start\n");
    if (server > 0) kill(server, SIGTERM), waitpid(server, nullptr, 0);
    return kSkip;
  }
  const std::string name = ":" + std::to_string(*number);
  XSetErrorHandler(ignoreXError);
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) {
    std::fprintf(stderr, "SKIP: cannot connect to Xvfb on %s\n", name.c_str());
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return kSkip;
  }
  std::vector<std::string> env = {"DISPLAY=" + name, "SDL_AUDIODRIVER=dummy"};
  if (std::getenv("ASAN_OPTIONS") == nullptr) env.push_back("ASAN_OPTIONS=detect_leaks=0");
  const pid_t game = spawn(options.program, -1, env);

  bool ok = true;
  Window window = 0;
  Picture last;
  ok = waitForScreen(display, window, expectedScreen(""), *font.font, "the start-up screen", last);
  if (ok && !options.keys.empty()) {
    typeKeys(display, window, options.keys);
    ok = waitForScreen(display, window, expectedScreen(options.keys), *font.font,
                       "the screen after the keys", last);
  }
  if (!options.shot.empty() && !last.pixels.empty()) writePpm(options.shot, last);
  if (ok) {
    closeWindow(display, window);
    const std::optional<int> status = waitForExit(game);
    if (!status) {
      std::fprintf(stderr, "FAIL: the program did not end when its window was closed\n");
      ok = false;
    } else if (*status != kInterruptStatus) {
      std::fprintf(stderr, "FAIL: closing the window ended the program with status %d, not %d\n",
                   *status, kInterruptStatus);
      ok = false;
    }
  }
  if (!ok || waitpid(game, nullptr, WNOHANG) == 0) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  XCloseDisplay(display);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  if (ok) std::printf("PASS: the window showed every screen cell by cell\n");
  return ok ? 0 : 1;
}
