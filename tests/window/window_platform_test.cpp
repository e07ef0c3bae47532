// SPDX-License-Identifier: GPL-2.0-or-later
// The window under SDL's dummy video driver: what it shows, the keys it gives, and how its
// waits end. No display is needed.
#include "platform/window/window_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/services.h"
#include "platform/render/layout.h"
#include "tests/support/pattern_font.h"

namespace zorbley::window {
namespace {

using render::kBorderHeight;
using render::kBorderWidth;
using render::kFrameHeight;
using render::kFrameWidth;

using test::patternFont;

// Time stands still unless a test moves it.
class StillClock final : public Clock {
 public:
  // Tests move time by assigning to `time`, so a blink falls due exactly when a test says so and
  // not by how fast the machine runs.
  Instant now() override { return time; }
  std::int64_t ticksSinceMidnight() override { return 1000; }
  void waitUntil(std::optional<Instant>) override {}
  void wake() override {}
  Instant time = 0;
};

class NoHooks final : public ConsoleHooks {
 public:
  void bell() override {}
  // Declared as never returning, so it has to end the process: a console failure stops the test
  // program at once.
  [[noreturn]] void fail(int, int) override { std::abort(); }
};

// Tests write to `console`, hand it to the window with present(), and compare the window's real
// pixels with the renderer's frame(). Derived fixtures differ just in the scale and the pixel
// shape they pass to the constructor.
class WindowTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object exists. The constructor's body would be too late, as the
  // `window` member is already built by then. The setting stays in the process afterwards.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

  explicit WindowTest(int scale = 1, bool squarePixels = true)
      : window(font, clock, WindowSettings{false, scale, squarePixels}) {
    console.setColour(15, 1, 1);  // white on blue (0x1F), blue border
    // Comes after setColour so that the blank cells take the new colours.
    console.clearScreen();
    window.pollKey();  // the window's own first events: shown, exposed
  }

  // The window's pixels as they now stand, 0xRRGGBB each.
  std::vector<Uint32> readBack(int& width, int& height) {
    // Fetched anew at each call, because SDL invalidates a window's surface when the window is
    // resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window.sdlWindow());
    width = surface->w;
    height = surface->h;
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height);
    EXPECT_EQ(SDL_ConvertPixels(width, height, surface->format->format, surface->pixels,
                                surface->pitch, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4),
              0)
        << SDL_GetError();
    // The top byte of this format is unused and may hold anything; cleared, the values compare
    // equal to those of rgb().
    for (Uint32& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  static Uint32 rgb(const render::Rgb& c) {
    return (Uint32{c.red} << 16) | (Uint32{c.green} << 8) | c.blue;
  }

  // Every window pixel of the text area unstretched at `scale` from (x, y) against the
  // renderer's frame.
  void expectTextShown(int scale, int x, int y) {
    int width = 0, height = 0;
    const std::vector<Uint32> pixels = readBack(width, height);
    // Bounds first, since the loops below index `pixels` without a check of their own.
    ASSERT_GE(width, x + render::kTextWidth * scale);
    ASSERT_GE(height, y + render::kTextHeight * scale);
    for (int ty = 0; ty < render::kTextHeight; ++ty) {
      for (int tx = 0; tx < render::kTextWidth; ++tx) {
        // The renderer's frame includes its border, so text pixel (0, 0) lies at (kBorderWidth,
        // kBorderHeight) in it.
        const int fx = kBorderWidth + tx, fy = kBorderHeight + ty;
        const Uint32 expected = rgb(window.frame().pixel(fx, fy));
        // Walks the square of window pixels that one frame pixel covers: at scale 2, d = 0..3
        // gives the offsets (0,0), (1,0), (0,1), (1,1).
        for (int d = 0; d < scale * scale; ++d) {
          const int wx = x + tx * scale + d % scale;
          const int wy = y + ty * scale + d / scale;
          // Stops at the first wrong pixel; an expectation could report hundreds of thousands.
          ASSERT_EQ(pixels[static_cast<std::size_t>(wy) * width + wx], expected)
              << "frame pixel " << fx << "," << fy << " at window " << wx << "," << wy;
        }
      }
    }
  }

  // Only queues the events; the window sees them at its next pollKey or waitUntil.
  void pushKey(SDL_Scancode scancode, SDL_Keycode sym, const char* text = nullptr) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    SDL_PushEvent(&event);
    // Queued behind its key-down, the order in which the translator pairs a character with a scan
    // code.
    if (text != nullptr) {
      SDL_Event typed{};
      typed.type = SDL_TEXTINPUT;
      SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
      SDL_PushEvent(&typed);
    }
  }

  // The order of these members matters: `window` is built from `font` and `clock`, and `console`
  // from `hooks`, so each must come after what it uses.
  render::Font font = patternFont();
  StillClock clock;
  WindowPlatform window;
  NoHooks hooks;
  Console console{hooks};
};

TEST_F(WindowTest, ShowsTheRenderedFrame) {
  // Rows and columns count from 1, so this cell and the next are opposite corners of the 25 x 80
  // screen.
  console.poke(1, 1, Cell{'Z', 0x1E});
  console.poke(25, 80, Cell{1, 0x4F});
  console.poke(13, 41, Cell{219, 0x06});
  window.present(console, false);
  EXPECT_EQ(window.frame().pixel(0, 0), render::kPalette[1]);
  // Square pixels at 1x: a window of 704 x 440, the text area 640 x 400 amid a border of a
  // twentieth all round.
  int width = 0, height = 0;
  const std::vector<Uint32> pixels = readBack(width, height);
  EXPECT_EQ(width, 704);
  EXPECT_EQ(height, 440);
  // Pixel (31, 19) is the last one of the border, diagonally next to the text area's corner at
  // (32, 20).
  EXPECT_EQ(pixels[static_cast<std::size_t>(19) * width + 31], rgb(render::kPalette[1]));
  expectTextShown(1, 32, 20);
}

TEST_F(WindowTest, BlinkingCellChangesWithTheBlinkOnly) {
  // 0x9F is the blink bit 0x80 on top of white on blue, 0x1F.
  console.poke(18, 27, Cell{'W', 0x9F});
  window.present(console, false);
  const std::uint64_t first = window.framesShown();
  // Column 27 starts 26 * 8 = 208 pixels into the text area and row 18 starts 17 * 16 = 272 down;
  // the 1 added to each picks pixel 1 of the glyph's row 1.
  const int x = kBorderWidth + 26 * 8 + 1, y = kBorderHeight + 17 * 16 + 1;
  // Row 1 of 'W' in the pattern font is 'W' ^ 17 = 0x46: pixel 1 lit.
  EXPECT_EQ(window.frame().pixel(x, y), render::kPalette[15]);
  window.present(console, false);
  window.waitUntil(clock.time);  // a deadline already reached: no wait
  EXPECT_EQ(window.framesShown(), first) << "nothing changed, nothing drawn";
  // One half period on, the cell is in its dark phase and shows only its background. The deadline
  // equals the present time, so the wait must draw the due blink even though it has no time to
  // wait.
  clock.time = render::kCellBlinkHalfPeriod;
  window.waitUntil(clock.time);
  EXPECT_EQ(window.framesShown(), first + 1);
  EXPECT_EQ(window.frame().pixel(x, y), render::kPalette[1]);
  expectTextShown(1, 32, 20);
  clock.time = 2 * render::kCellBlinkHalfPeriod;
  window.waitUntil(clock.time);
  EXPECT_EQ(window.frame().pixel(x, y), render::kPalette[15]);
}

TEST_F(WindowTest, ScreenWithoutBlinkIsNotDrawnAgain) {
  window.present(console, false);
  const std::uint64_t first = window.framesShown();
  // Eight half periods of the cursor are four of the cells, so both kinds of blink would have
  // fallen due, yet nothing on this screen blinks.
  for (int half = 1; half <= 8; ++half) {
    clock.time = half * render::kCursorBlinkHalfPeriod;
    window.waitUntil(clock.time);
  }
  EXPECT_EQ(window.framesShown(), first);
  // The cursor blinks at twice the cells' rate.
  window.present(console, true);
  for (int half = 9; half <= 12; ++half) {
    clock.time = half * render::kCursorBlinkHalfPeriod;
    window.waitUntil(clock.time);
  }
  // One frame for presenting the screen with its cursor, then one for each of the half periods 9
  // to 12.
  EXPECT_EQ(window.framesShown(), first + 5);
}

TEST_F(WindowTest, KeysComeInTheOrderTyped) {
  pushKey(SDL_SCANCODE_A, SDLK_a, "a");
  pushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
  pushKey(SDL_SCANCODE_LEFT, SDLK_LEFT);
  pushKey(SDL_SCANCODE_F11, SDLK_F11);
  pushKey(SDL_SCANCODE_B, SDLK_b, "B");
  // Four keys for five presses: F11 is the window's own and must not leave a gap. The last key
  // takes 'B' from its text although the key symbol is the small letter.
  const std::vector<Key> expected = {{'a', 0x1E}, keys::kEnter, keys::kLeft, {'B', 0x30}};
  for (const Key& key : expected) {
    const std::optional<Key> got = window.pollKey();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->code, key.code);
    EXPECT_EQ(got->scan, key.scan);
  }
  EXPECT_FALSE(window.pollKey());
  EXPECT_TRUE(window.fullScreen()) << "F11 switched to full screen";
}

TEST_F(WindowTest, WaitEndsOnAKey) {
  pushKey(SDL_SCANCODE_Y, SDLK_y, "y");
  // No deadline: if the key did not end this wait, the test would hang. The wait must also leave
  // the key for pollKey.
  window.waitUntil(std::nullopt);
  EXPECT_EQ(window.pollKey(), (Key{'y', 0x15}));
}

TEST_F(WindowTest, WakeBeforeTheWaitEndsIt) {
  // Nobody is waiting yet, so the wake has to be remembered until the next wait.
  window.wake();
  window.waitUntil(std::nullopt);
  // From another thread while waiting (or just before): the wait ends either way.
  std::thread other([this] { window.wake(); });
  window.waitUntil(std::nullopt);
  // Joined after the wait, so that the wake may arrive while the wait is going on; a thread must
  // be joined before it is destroyed.
  other.join();
  SUCCEED();
}

// What ended the wait: none, closed, or interrupted (Ctrl-C).
std::string endOf(WindowPlatform& window) {
  try {
    window.waitUntil(std::nullopt);
  } catch (const WindowClosed& closed) {
    return closed.interrupted ? "interrupted" : "closed";
  }
  return "none";
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgram) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Takes the one quit event pushed. The next line then throws with no new event, so the window
  // must remember that it was closed.
  EXPECT_THROW(window.pollKey(), WindowClosed);
  EXPECT_EQ(endOf(window), "closed") << "and so on at every wait";
}

TEST_F(WindowTest, AltF4ClosesCtrlCInterrupts) {
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    const char* end;
  } cases[] = {{SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, "closed"},
               {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, "interrupted"}};
  for (const auto& c : cases) {
    StillClock time;
    // A window of its own for each row, since one that has been closed stays closed.
    WindowPlatform other(font, time, WindowSettings{false, 1, true});
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = c.scancode;
    event.key.keysym.sym = c.sym;
    event.key.keysym.mod = c.mod;
    SDL_PushEvent(&event);
    EXPECT_EQ(endOf(other), c.end);
  }
}

// Uses no fixture, because WindowTest would open a window under the dummy driver before the body
// ran.
TEST(WindowWithoutDisplay, IsRefusedWithAClearReason) {
  // Copies the value into a string: the pointer from getenv need not stay valid once the variable
  // is removed.
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  // All three have to go: the first would still name the dummy driver after the tests above, and
  // either of the others could lead SDL to a real display.
  const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::optional<std::string> values[3];
  for (int i = 0; i < 3; ++i) {
    values[i] = saved(names[i]);
    unsetenv(names[i]);
  }
  StillClock clock;
  try {
    WindowPlatform window(patternFont(), clock);
    // Does not leave the test, so the variables are still put back below.
    ADD_FAILURE() << "a window opened with no display";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("no display"), std::string::npos) << error.what();
  }
  for (int i = 0; i < 3; ++i) {
    if (values[i]) setenv(names[i], values[i]->c_str(), 1);
  }
}

class ScaledWindowTest : public WindowTest {
 protected:
  // At scale 2 the border doubles too, which puts the text area at (64, 40).
  ScaledWindowTest() : WindowTest(2) {}
};

TEST_F(ScaledWindowTest, WholeMultipleScalingIsSharp) {
  console.poke(4, 6, Cell{'g', 0x1A});
  // Changes the border alone; the text colours are left as they are.
  console.setColour(std::nullopt, std::nullopt, 4);
  window.present(console, false);
  expectTextShown(2, 64, 40);
}

TEST_F(ScaledWindowTest, LargerWindowIsLetterboxedInTheBorderColour) {
  console.setColour(1, 1, 2);  // all blue, green border
  console.clearScreen();
  window.present(console, false);
  SDL_SetWindowSize(window.sdlWindow(), 1500, 1200);
  // Lets the window handle the resize and draw itself again before its pixels are read.
  window.waitUntil(clock.time);
  int width = 0, height = 0;
  const std::vector<Uint32> pixels = readBack(width, height);
  ASSERT_EQ(width, 1500);
  ASSERT_EQ(height, 1200);
  // 1500 / 704 = 2.13 is the larger stretch, but 1200 / 440 = 2.72 is not: the text area is
  // 1364 x 852 (2.13 times 640 x 400), centred, and not a whole multiple.
  EXPECT_EQ(pixels[0], rgb(render::kPalette[2]));
  EXPECT_EQ(pixels[static_cast<std::size_t>(height - 1) * width + width - 1],
            rgb(render::kPalette[2]));
  // Gives 68 and 174. Row 600 and column 750 below both cross the text area, and the pixels just
  // outside it must be border. Inside, the checks keep two pixels or so from the edge, where a
  // stretch that is no whole multiple may blend colours.
  const int left = (1500 - 1364) / 2, top = (1200 - 852) / 2;
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; };
  EXPECT_EQ(at(left - 1, 600), rgb(render::kPalette[2]));
  EXPECT_EQ(at(left + 2, 600), rgb(render::kPalette[1])) << "the text area's background";
  EXPECT_EQ(at(left + 1363 - 2, 600), rgb(render::kPalette[1]));
  EXPECT_EQ(at(left + 1364, 600), rgb(render::kPalette[2]));
  EXPECT_EQ(at(750, top - 1), rgb(render::kPalette[2]));
  EXPECT_EQ(at(750, top + 2), rgb(render::kPalette[1]));
  EXPECT_EQ(at(750, top + 851 - 2), rgb(render::kPalette[1]));
  EXPECT_EQ(at(750, top + 852), rgb(render::kPalette[2]));
}

TEST_F(WindowTest, SmallWindowShowsTheTextShrunk) {
  // A block of cells all white (white on white), in the middle of a screen with a green border.
  for (int r = 8; r < 17; ++r) {
    // Foreground and background are both 7, so the glyph's shape does not matter. The block spans
    // text pixels 240 to 400 across and 128 to 272 down, so its centre is the text area's own,
    // (320, 200).
    for (int c = 30; c < 50; ++c) console.poke(r + 1, c + 1, Cell{'x', 0x77});
  }
  console.setColour(std::nullopt, std::nullopt, 2);
  window.present(console, false);
  // Narrower than 704, so the picture shrinks to 400 / 704 = 0.57 of its size. The block is still
  // about 90 x 81 pixels, well around the window's middle.
  SDL_SetWindowSize(window.sdlWindow(), 400, 400);
  window.waitUntil(clock.time);
  int width = 0, height = 0;
  const std::vector<Uint32> pixels = readBack(width, height);
  ASSERT_EQ(width, 400);
  EXPECT_EQ(pixels[0], rgb(render::kPalette[2])) << "letterbox";
  EXPECT_EQ(pixels[static_cast<std::size_t>(height / 2) * width + width / 2],
            rgb(render::kPalette[7]))
      << "the middle of the block";
}

class TallWindowTest : public WindowTest {
 protected:
  TallWindowTest() : WindowTest(1, false) {}
};

// As on a 4:3 monitor: 640 x 400 shown as 640 x 480 in a window of 704 x 528.
TEST_F(TallWindowTest, TextAreaIsShownAsOnAFourByThreeMonitor) {
  // With text and background alike, everything white is text area and everything else border.
  console.setColour(7, 7, 4);  // all white, red border
  console.clearScreen();
  window.present(console, false);
  int width = 0, height = 0;
  const std::vector<Uint32> pixels = readBack(width, height);
  ASSERT_EQ(width, 704);
  ASSERT_EQ(height, 528);
  const auto white = [&](int x, int y) {
    return pixels[static_cast<std::size_t>(y) * width + x] == rgb(render::kPalette[7]);
  };
  // Start inside out, so the first white pixel sets all four. `right` and `bottom` are one past
  // the last white pixel, which makes the differences below plain sizes.
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!white(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x + 1);
      top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
  }
  EXPECT_EQ(left, 32);
  EXPECT_EQ(right - left, 640);
  EXPECT_EQ(top, 24);
  EXPECT_EQ(bottom - top, 480);
}

TEST_F(TallWindowTest, AltPTogglesSquarePixels) {
  window.present(console, false);
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = SDL_SCANCODE_P;
  event.key.keysym.sym = SDLK_p;
  event.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&event);
  EXPECT_FALSE(window.pollKey()) << "Alt+P is the window's own";
  EXPECT_EQ(window.pixelShape(), render::PixelShape::Square);
  // The window keeps its height of 528 while the text area drops from 480 to 400, so its top moves
  // to (528 - 400) / 2 = 64.
  expectTextShown(1, 32, 64);
  SDL_PushEvent(&event);
  window.pollKey();
  EXPECT_EQ(window.pixelShape(), render::PixelShape::Tall);
}

// A blink draws again only the window pixels of the blinking cell, whatever the size, and the
// picture is then the same as one drawn whole.
TEST_F(TallWindowTest, BlinkRedrawsOnlyTheBlinkingCellAtAnySize) {
  console.poke(18, 27, Cell{'W', 0x9F});
  // The first size is the unscaled one; the others make cell edges fall between window pixels.
  for (const auto& [w, h] : {std::pair{704, 528}, {1000, 700}, {1366, 768}, {500, 300}}) {
    SDL_SetWindowSize(window.sdlWindow(), w, h);
    window.present(console, false);
    window.waitUntil(clock.time);
    // Time runs on from one size to the next, so the sizes alternate between the cell going dark
    // and lighting up again.
    clock.time += render::kCellBlinkHalfPeriod;
    const std::uint64_t before = window.framesShown();
    window.waitUntil(clock.time);
    ASSERT_EQ(window.framesShown(), before + 1) << w << " x " << h;
    const render::PixelRect drawn = window.lastDrawn();
    const render::Placement place = render::placeText(w, h, render::PixelShape::Tall);
    const double sx = place.width / 640.0, sy = place.height / 400.0;
    // The 3 allows for rounding and blending at the cell's edges. At 704 x 528, sx is 1 and sy is
    // 1.2: at most 11 x 22 pixels, near (240, 350).
    EXPECT_LE(drawn.width, 8 * sx + 3) << w << " x " << h;
    EXPECT_LE(drawn.height, 16 * sy + 3) << w << " x " << h;
    EXPECT_NEAR(drawn.x, place.x + 26 * 8 * sx, 2) << w << " x " << h;
    EXPECT_NEAR(drawn.y, place.y + 17 * 16 * sy, 2) << w << " x " << h;
    int width = 0, height = 0;
    const std::vector<Uint32> blinked = readBack(width, height);
    // The same picture drawn whole: the window exposed again.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    // Names this window, as a real expose event would.
    exposed.window.windowID = SDL_GetWindowID(window.sdlWindow());
    SDL_PushEvent(&exposed);
    window.waitUntil(clock.time);
    ASSERT_EQ(window.lastDrawn(), (render::PixelRect{0, 0, w, h}));
    // Compared inside EXPECT_TRUE so that a failure does not print two whole pictures. The clock
    // has not moved since the blink, so both show the same phase.
    EXPECT_TRUE(readBack(width, height) == blinked) << w << " x " << h;
  }
}

}  // namespace
}  // namespace zorbley::window
