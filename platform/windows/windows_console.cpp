// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/clock/time_math.h"
#include "platform/windows/counter_time.h"

namespace zorbley::windows {

// The key translation's numbers are the headers' own.
static_assert(kRightAlt == RIGHT_ALT_PRESSED && kLeftAlt == LEFT_ALT_PRESSED);
static_assert(kRightCtrl == RIGHT_CTRL_PRESSED && kLeftCtrl == LEFT_CTRL_PRESSED);
static_assert(kShift == SHIFT_PRESSED && kNumLock == NUMLOCK_ON && kEnhancedKey == ENHANCED_KEY);
static_assert(vk::kCancel == VK_CANCEL && vk::kBack == VK_BACK && vk::kTab == VK_TAB);
static_assert(vk::kReturn == VK_RETURN && vk::kEscape == VK_ESCAPE);
static_assert(vk::kPrior == VK_PRIOR && vk::kNext == VK_NEXT && vk::kEnd == VK_END);
static_assert(vk::kHome == VK_HOME && vk::kLeft == VK_LEFT && vk::kUp == VK_UP);
static_assert(vk::kRight == VK_RIGHT && vk::kDown == VK_DOWN && vk::kInsert == VK_INSERT);
static_assert(vk::kDelete == VK_DELETE && vk::kF1 == VK_F1 && vk::kF12 == VK_F12);

namespace {

// Exit statuses as a signal gives them on Linux: Ctrl+C and Ctrl+Break as the interrupt, the
// console closed as a hang-up, the session ending as a termination.
constexpr int kInterruptStatus = 128 + 2;
constexpr int kHangUpStatus = 128 + 1;
constexpr int kTerminateStatus = 128 + 15;

// How often the window's size is looked at while nothing else wakes the game: a console
// whose window shrinks within its buffer tells nobody.
constexpr DWORD kSizeCheckMs = 250;

// The PC's underline cursor: a quarter of the cell.
constexpr DWORD kCursorSize = 25;

// Written by the console's control handler (a thread of the system's), read by the game.
std::atomic<int> gEnding{0};
// Runs the other way: set by the game, read by the control handler and wake(). It is null until
// takeOver() has made the event and again once restore() has run, so both test it first.
std::atomic<HANDLE> gWake{nullptr};

// Does no console work itself: it records the exit status and wakes the game's thread, which ends
// the program through actOnEvents(). Other control types return FALSE and go on to the next
// handler.
BOOL WINAPI onControl(DWORD type) {
  int status = 0;
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      status = kInterruptStatus;
      break;
    case CTRL_CLOSE_EVENT:
      status = kHangUpStatus;
      break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      status = kTerminateStatus;
      break;
    default:
      return FALSE;
  }
  // The exchange succeeds only while gEnding is 0, so the first event decides: Ctrl+C and then
  // closing the window still ends with 130, not 129.
  int none = 0;
  gEnding.compare_exchange_strong(none, status);
  if (HANDLE wake = gWake.load()) SetEvent(wake);
  if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) return TRUE;
  // The system ends the process as soon as this returns: the game's thread puts the console
  // back and ends it first (the system allows a few seconds).
  Sleep(10000);
  return TRUE;
}

// After a crash: the console's own buffer and input modes back, then the crash goes on.
struct LastResort {
  std::atomic<bool> armed{false};
  HANDLE input = nullptr;
  DWORD inputMode = 0;
  HANDLE output = nullptr;
};
LastResort gLastResort;

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  // Taking the flag with an exchange restores the console at most once, even when two threads
  // crash together.
  if (gLastResort.armed.exchange(false)) {
    SetConsoleActiveScreenBuffer(gLastResort.output);
    SetConsoleMode(gLastResort.input, gLastResort.inputMode);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

std::int64_t monotonicNanoseconds() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<std::int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return nanosecondsFromCounter(static_cast<std::int64_t>(count.QuadPart), frequency);
}

// Rounds up so that a wait is not asked to end short of its deadline: 1 ns gives 1 ms, 1,500,000
// ns gives 2, and a negative time gives 0. The cap stays below INFINITE, which would wait without
// end.
DWORD millisecondsFor(std::int64_t ns) {
  const std::int64_t ms = (std::max<std::int64_t>(ns, 0) + 999'999) / 1'000'000;
  return static_cast<DWORD>(std::min<std::int64_t>(ms, 0x7FFFFFFF));
}

}  // namespace

bool haveConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

WindowsConsole::WindowsConsole() : epochNs_(monotonicNanoseconds()) {}

WindowsConsole::~WindowsConsole() { restore(); }

// takeOver() may fail half way; restore() then takes back the steps already noted in undo_.
bool WindowsConsole::start(std::string& whyNot) {
  if (!takeOver(whyNot)) {
    restore();
    return false;
  }
  started_ = true;
  return true;
}

// Steps push their undo onto undo_ as they go, so an early return leaves there what restore() has
// to take back. started_ stays false throughout; start() sets it after success.
bool WindowsConsole::takeOver(std::string& whyNot) {
  input_ = GetStdHandle(STD_INPUT_HANDLE);
  output_ = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inputMode = 0;
  if (GetConsoleMode(input_, &inputMode) == 0) {
    whyNot = "standard input and output must be a console";
    return false;
  }
  // Keys one by one, none echoed, Ctrl+C among them; the window's size changes told; no
  // selection with the mouse (it would stop the game while it lasts).
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  undo_.emplace_back([this, inputMode] { SetConsoleMode(input_, inputMode); });

  wakeEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (wakeEvent_ == nullptr) {
    whyNot = "cannot start: no event can be made";
    return false;
  }
  gWake.store(wakeEvent_);
  undo_.emplace_back([this] {
    // The handle leaves gWake before it is closed, so that later callers find null instead of a
    // closed handle.
    gWake.store(nullptr);
    CloseHandle(wakeEvent_);
    wakeEvent_ = nullptr;
  });
  SetConsoleCtrlHandler(onControl, TRUE);
  undo_.emplace_back([] { SetConsoleCtrlHandler(onControl, FALSE); });

  screen_ =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen_ == INVALID_HANDLE_VALUE || screen_ == nullptr) {
    screen_ = nullptr;
    whyNot = "cannot start: the console gives no screen buffer";
    return false;
  }
  // The text screen's colours (brown, not dark yellow) on the game's buffer alone.
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (GetConsoleScreenBufferInfoEx(screen_, &info) != 0) {
    for (int i = 0; i < 16; ++i) info.ColorTable[i] = consoleColour(i);
    info.wAttributes = 7;
    // The window is read inclusive and set exclusive: as read, it would shrink by a cell.
    ++info.srWindow.Right;
    ++info.srWindow.Bottom;
    SetConsoleScreenBufferInfoEx(screen_, &info);
  }
  if (SetConsoleActiveScreenBuffer(screen_) == 0) {
    // The undo step for this buffer is not registered yet, so it is closed here.
    CloseHandle(screen_);
    screen_ = nullptr;
    whyNot = "cannot start: the console's screen buffer cannot be shown";
    return false;
  }
  undo_.emplace_back([this] {
    // Blank first, the cursor shown: a console that draws on a terminal (wine's) leaves
    // the terminal as the game's buffer last showed it, whichever buffer is active after.
    CONSOLE_SCREEN_BUFFER_INFO shown{};
    if (GetConsoleScreenBufferInfo(screen_, &shown) != 0) {
      const DWORD cells = static_cast<DWORD>(shown.dwSize.X) * static_cast<DWORD>(shown.dwSize.Y);
      DWORD written = 0;
      FillConsoleOutputAttribute(screen_, 7, cells, COORD{0, 0}, &written);
      FillConsoleOutputCharacterW(screen_, L' ', cells, COORD{0, 0}, &written);
      SetConsoleCursorPosition(screen_, COORD{0, 0});
    }
    const CONSOLE_CURSOR_INFO cursor{kCursorSize, TRUE};
    SetConsoleCursorInfo(screen_, &cursor);
    SetConsoleActiveScreenBuffer(output_);
    CloseHandle(screen_);
    screen_ = nullptr;
  });
  // The fields are filled before armed is set, so that onCrash() does not act on half of them.
  // Undo runs backwards, which disarms it before the game's screen buffer is given up.
  gLastResort.input = input_;
  gLastResort.inputMode = inputMode;
  gLastResort.output = output_;
  gLastResort.armed = true;
  SetUnhandledExceptionFilter(onCrash);
  undo_.emplace_back([] { gLastResort.armed = false; });

  wchar_t title[512] = {};
  const DWORD titleLength = GetConsoleTitleW(title, 512);
  SetConsoleTitleW(L"Zorbley");
  if (titleLength > 0) {
    std::wstring saved(title, titleLength);
    undo_.emplace_back([saved] { SetConsoleTitleW(saved.c_str()); });
  }
  // Waits to the millisecond rather than to the system's default 15.6 ms.
  timeBeginPeriod(1);
  undo_.emplace_back([] { timeEndPeriod(1); });

  // Measured before start() succeeds, so a window too small from the outset is already marked as
  // holding.
  followSize();
  noteSize();
  return true;
}

// Undoes the takeover last step first, since later steps build on earlier ones. Each step is
// removed before it runs, so a second call, as from the destructor, repeats nothing.
void WindowsConsole::restore() {
  started_ = false;
  while (!undo_.empty()) {
    std::function<void()> step = std::move(undo_.back());
    undo_.pop_back();
    step();
  }
}

// --- Display ------------------------------------------------------------------------------

void WindowsConsole::present(const Console& console, bool cursorShown) {
  image_ = render::ScreenImage::of(console, cursorShown);
  presented_ = true;
  actOnEvents();
  if (!started_) return;
  if (followSize()) noteSize();
  draw(false);
  hold();
}

// Fits the buffer to the window and tells whether the window's size or place has changed since the
// last call. Callers follow a true with noteSize(), so that holding_ matches the new size.
bool WindowsConsole::followSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen_ == nullptr || GetConsoleScreenBufferInfo(screen_, &info) == 0) return false;
  // Both edges are inclusive: columns 0 to 79 make 80.
  int columns = info.srWindow.Right - info.srWindow.Left + 1;
  int lines = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (info.dwSize.X != columns || info.dwSize.Y != lines) {
    // The buffer as large as the window: nothing to scroll to.
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(lines - 1)};
    // The window goes first, because the console refuses a buffer smaller than its window. Either
    // request may be refused, hence the second reading of the size.
    SetConsoleWindowInfo(screen_, TRUE, &window);
    SetConsoleScreenBufferSize(screen_,
                               COORD{static_cast<SHORT>(columns), static_cast<SHORT>(lines)});
    if (GetConsoleScreenBufferInfo(screen_, &info) != 0) {
      columns = info.srWindow.Right - info.srWindow.Left + 1;
      lines = info.srWindow.Bottom - info.srWindow.Top + 1;
    }
  }
  // The place counts as well as the size, because draw() writes in buffer coordinates.
  const bool changed = columns != columns_ || lines != lines_ ||
                       info.srWindow.Left != windowLeft_ || info.srWindow.Top != windowTop_;
  columns_ = columns;
  lines_ = lines;
  windowLeft_ = info.srWindow.Left;
  windowTop_ = info.srWindow.Top;
  return changed;
}

// Acts when the window crosses the least size; repeated calls on the same side change nothing. Too
// small at 5 s and large enough at 8 s adds 3 s to heldNs_, which now() takes off the clock.
void WindowsConsole::noteSize() {
  const bool tooSmall = columns_ < kColumns || lines_ < kRows;
  const std::int64_t at = monotonicNanoseconds();
  if (tooSmall && !holding_) {
    holding_ = true;
    heldSinceNs_ = at;
  } else if (!tooSmall && holding_) {
    holding_ = false;
    heldNs_ += at - heldSinceNs_;
  }
}

// Composes the whole frame but writes just the lines that differ from shown_, the frame last
// written; `full` writes them all. Until the first present() there is no image, and nothing is
// drawn.
void WindowsConsole::draw(bool full) {
  if (!presented_ || screen_ == nullptr || columns_ <= 0 || lines_ <= 0) return;
  const render::BlinkPhase phase = render::blinkPhaseAt(now());
  ConsoleFrame frame = composeFrame(image_, phase.cellsVisible, columns_, lines_);
  // Without an earlier frame of the same size there is nothing to compare with; `full` also keeps
  // sameLine() from reading an empty shown_.
  if (!shown_ || shown_->columns != frame.columns || shown_->lines != frame.lines) full = true;
  const auto width = static_cast<std::size_t>(frame.columns);
  const auto sameLine = [&](int line) {
    return std::equal(frame.cells.begin() + line * width, frame.cells.begin() + (line + 1) * width,
                      shown_->cells.begin() + line * width);
  };
  // Changed lines in runs, each run one call (a call takes at most 64 KiB of cells).
  const int mostLines = std::max(1, static_cast<int>(8000 / width));
  std::vector<CHAR_INFO> buffer;
  for (int line = 0; line < frame.lines;) {
    if (!full && sameLine(line)) {
      ++line;
      continue;
    }
    // At 80 columns a run takes at most 8000 / 80 = 100 lines, and a very wide window still gets
    // one line a run. An unchanged line ends the run and is skipped on the next turn.
    int end = line + 1;
    while (end < frame.lines && end - line < mostLines && (full || !sameLine(end))) ++end;
    buffer.resize(static_cast<std::size_t>(end - line) * width);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      const ConsoleCell& cell = frame.cells[line * width + i];
      buffer[i].Char.UnicodeChar = static_cast<WCHAR>(cell.character);
      buffer[i].Attributes = cell.attribute;
    }
    SMALL_RECT rect{static_cast<SHORT>(windowLeft_), static_cast<SHORT>(windowTop_ + line),
                    static_cast<SHORT>(windowLeft_ + frame.columns - 1),
                    static_cast<SHORT>(windowTop_ + end - 1)};
    WriteConsoleOutputW(screen_, buffer.data(),
                        COORD{static_cast<SHORT>(frame.columns), static_cast<SHORT>(end - line)},
                        COORD{0, 0}, &rect);
    line = end;
  }
  if (full) {
    // After a full drawing the cursor is sent again: -1 matches neither shown nor hidden.
    cursorAt_.reset();
    cursorVisible_ = -1;
  }
  const bool cursorShown = frame.cursorLine.has_value();
  if (cursorShown) {
    const std::pair<int, int> at{windowLeft_ + *frame.cursorColumn, windowTop_ + *frame.cursorLine};
    if (cursorAt_ != at) {
      SetConsoleCursorPosition(screen_,
                               COORD{static_cast<SHORT>(at.first), static_cast<SHORT>(at.second)});
      cursorAt_ = at;
    }
  }
  if (cursorVisible_ != static_cast<int>(cursorShown)) {
    const CONSOLE_CURSOR_INFO cursor{kCursorSize, cursorShown ? TRUE : FALSE};
    SetConsoleCursorInfo(screen_, &cursor);
    cursorVisible_ = cursorShown ? 1 : 0;
  }
  shown_ = std::move(frame);
}

// Blocks the game while the window is too small, showing the notice until it is large enough or
// the program ends. inHold_ keeps a nested call from starting a second loop.
void WindowsConsole::hold() {
  if (inHold_ || !started_ || !presented_ || !holding_) return;
  inHold_ = true;
  draw(false);
  while (started_ && holding_) {
    const HANDLE handles[2] = {input_, wakeEvent_};
    WaitForMultipleObjects(2, handles, FALSE, kSizeCheckMs);
    // Keys pressed during the hold are dropped, though an interrupt still ends the program. They
    // must be read all the same: input left in the queue would make each wait return at once.
    readInput(false);
    actOnEvents();
    if (followSize()) {
      noteSize();
      draw(true);
    }
  }
  inHold_ = false;
}

// --- Ending -------------------------------------------------------------------------------

void WindowsConsole::actOnEvents() {
  // The control handler runs on another thread, so the status it left is acted on here, by the
  // game's own.
  if (const int status = gEnding.load(); status != 0) leave(status);
}

// Does not return. The leave_ callback runs while the console is still taken over, and restore()
// is called by hand because _Exit runs no destructors.
void WindowsConsole::leave(int status) {
  if (leave_) leave_(status);
  restore();
  std::_Exit(status);
}

// --- KeySource ----------------------------------------------------------------------------

void WindowsConsole::readInput(bool keep) {
  if (!started_) return;
  for (;;) {
    // ReadConsoleInputW blocks on an empty queue, so the count is asked for first.
    DWORD waiting = 0;
    if (GetNumberOfConsoleInputEvents(input_, &waiting) == 0) leave(kHangUpStatus);
    if (waiting == 0) return;
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (ReadConsoleInputW(input_, records, 64, &got) == 0) leave(kHangUpStatus);
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;  // the size is read from the window
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      const TranslatedKeys translated = translator_.translate(ConsoleKeyEvent{
          key.bKeyDown != 0, key.wRepeatCount, key.wVirtualKeyCode, key.wVirtualScanCode,
          static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState});
      if (translated.interrupt) leave(kInterruptStatus);
      if (keep) ready_.insert(ready_.end(), translated.keys.begin(), translated.keys.end());
    }
  }
}

// Does not wait for a key, though hold() can block while the window is too small. The console is
// read once ready_ is empty, so keys come out in the order typed, repeats included.
std::optional<Key> WindowsConsole::pollKey() {
  actOnEvents();
  hold();
  if (!started_) return std::nullopt;
  if (ready_.empty()) readInput(true);
  if (ready_.empty()) return std::nullopt;
  const Key key = ready_.front();
  ready_.pop_front();
  return key;
}

// --- Clock --------------------------------------------------------------------------------

Instant WindowsConsole::now() {
  // The time the game was held does not count.
  const std::int64_t at = monotonicNanoseconds();
  // During a hold `at` cancels out and the clock stands still: a hold begun 10 s after the epoch,
  // with 2 s held earlier, reads 8 s until it ends.
  const std::int64_t held = heldNs_ + (holding_ ? at - heldSinceNs_ : 0);
  return clock::periodsFromNanoseconds(at - epochNs_ - held);
}

std::int64_t WindowsConsole::ticksSinceMidnight() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  // 01:02:03 is 3723 s. Limiting the second to 59 keeps a leap second's 60 at 23:59 from reaching
  // 86,400, the next midnight.
  const std::int64_t seconds =
      local.wHour * 3600 + local.wMinute * 60 + std::min<int>(local.wSecond, 59);
  return clock::ticksFromTimeOfDay(seconds * clock::kNanosecondsPerSecond +
                                   local.wMilliseconds * std::int64_t{1'000'000});
}

// Sleeps at most once outside a hold and may return before the deadline: the sleep ends at the
// earliest of the deadline, the next blink change and kSizeCheckMs, or on input or wake(). Without
// a deadline it lasts about 250 ms at most, so a caller waiting for a set time has to check now()
// and call again.
void WindowsConsole::waitUntil(std::optional<Instant> deadline) {
  actOnEvents();
  hold();
  if (!started_) return;
  const Instant start = now();
  DWORD ms = kSizeCheckMs;
  if (deadline) {
    if (*deadline <= start) return;
    ms = std::min(ms, millisecondsFor(clock::nanosecondsFromPeriods(*deadline - start)));
  }
  const bool blinking = presented_ && image_.hasBlinkingCells();
  if (blinking) {
    render::ScreenImage cells = image_;
    cells.cursorShown = false;  // the console blinks its cursor itself
    if (const std::optional<Instant> next = render::nextBlinkChange(cells, start)) {
      ms = std::min(ms, millisecondsFor(clock::nanosecondsFromPeriods(*next - start)));
    }
  }
  // Keys already queued are for the caller to take, so there is no sleep while some are left.
  if (ready_.empty()) {
    const HANDLE handles[2] = {input_, wakeEvent_};
    WaitForMultipleObjects(2, handles, FALSE, ms);
  }
  readInput(true);
  actOnEvents();
  if (followSize()) {
    noteSize();
    draw(true);
  } else if (blinking) {
    draw(false);
  }
  hold();
}

// Does nothing while the console is not taken over. A call made while nobody waits is kept by the
// auto-reset event and ends the next wait early.
void WindowsConsole::wake() {
  if (HANDLE wake = gWake.load()) SetEvent(wake);
}

}  // namespace zorbley::windows
