// SPDX-License-Identifier: GPL-2.0-or-later
// The screen model under any sequence of its operations, from any cursor state: writeChars and
// printText of any bytes, endLine, nextZone, locate and setColour with any numbers (in range or
// not), clearScreen, setTextMode, hideKeyLine. After every step the cursor is on the screen, a
// pending wrap stands at row 24, column 1, and every cell holds a glyph that was written (or a
// blank) in an attribute that was current. Each operation is also held to its own promise:
// a printable text reads back just before the cursor, scrolling never touches row 25, the bell
// rings once per code 7, locate and setColour fail exactly on values out of range.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "fuzz/fuzz_support.h"

namespace zorbley::fuzz {
namespace {

struct Failed {
  int error;
};

class CountingHooks final : public ConsoleHooks {
 public:
  void bell() override { ++bells; }
  [[noreturn]] void fail(int error, int) override { throw Failed{error}; }
  long bells = 0;
};

struct Model {
  std::bitset<256> glyphs;      // every glyph that may be on the screen
  std::bitset<256> attributes;  // every attribute that has been current
};

std::string state(const Console& console) {
  return "cursor " + std::to_string(console.cursorRow()) + "," +
         std::to_string(console.cursorColumn()) + (console.wrapPending() ? " wrap pending" : "") +
         (console.keyLineShown() ? " key line" : "");
}

bool isControl(std::uint8_t c) {
  return c == 7 || c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || (c >= 28 && c <= 31);
}

// The harness's own checks are not what the fuzzer should explore: no coverage for them.
#define ZORBLEY_HARNESS_ONLY __attribute__((no_sanitize("coverage")))

// The cursor and the border: after every step.
ZORBLEY_HARNESS_ONLY void checkCursor(const Console& console, const char* step) {
  const bool ok = console.cursorRow() >= 1 && console.cursorRow() <= kRows &&
                  console.cursorColumn() >= 1 && console.cursorColumn() <= kColumns &&
                  (!console.wrapPending() ||
                   (console.cursorRow() == kScrollRows && console.cursorColumn() == 1)) &&
                  console.borderColour() >= 0 && console.borderColour() <= 15;
  FUZZ_CHECK(ok, std::string("after ") + step + ": " + state(console));
}

// Every cell: now and then, and at the end. A cell gone wrong at one step and written over
// later is still caught, by the input cut short after that step.
ZORBLEY_HARNESS_ONLY void checkCells(const Console& console, const Model& model, const char* step) {
  const auto& cells = console.cells();
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (model.glyphs[cell.glyph] && model.attributes[cell.attribute]) continue;
      FUZZ_CHECK(false, std::string("after ") + step + ": " + state(console) + " cell " +
                            std::to_string(r + 1) + "," + std::to_string(c + 1) + " glyph " +
                            std::to_string(cell.glyph) + " attribute " +
                            std::to_string(cell.attribute));
    }
  }
}

// Whether rows 1 to `lastRow` are blanks in the current attribute.
ZORBLEY_HARNESS_ONLY bool allBlank(const Console& console, int lastRow) {
  const Cell blank{' ', console.attribute()};
  for (int r = 0; r < lastRow; ++r) {
    for (const Cell& cell : console.cells()[static_cast<std::size_t>(r)]) {
      if (!(cell == blank)) return false;
    }
  }
  return true;
}

// The first byte of `text` not on the screen from `position` on (counted along the rows from
// row 1, column 1) in the current attribute; -1 if all are.
ZORBLEY_HARNESS_ONLY int firstMismatch(const Console& console, const std::string& text,
                                       int position) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = position + static_cast<int>(i);
    const Cell& cell = console.cells()[static_cast<std::size_t>(at / kColumns)]
                                      [static_cast<std::size_t>(at % kColumns)];
    if (cell.glyph != static_cast<std::uint8_t>(text[i]) || cell.attribute != console.attribute()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int gSteps = 0;

void checkState(const Console& console, const Model& model, const char* step) {
  checkCursor(console, step);
  if (++gSteps % 32 == 0) checkCells(console, model, step);
}

// Where the next character lands, counted along the rows from row 1, column 1 (0-based).
int nextPosition(const Console& console) {
  if (console.wrapPending()) return kScrollRows * kColumns;
  return (console.cursorRow() - 1) * kColumns + console.cursorColumn() - 1;
}

void writeText(Console& console, Model& model, CountingHooks& hooks, const std::string& text,
               bool fitCheck) {
  for (unsigned char c : text) {
    if (!isControl(c)) model.glyphs.set(c);
  }
  const bool printable =
      !text.empty() && text.size() <= kColumns &&
      text.find_first_of("\x07\x09\x0A\x0B\x0C\x0D\x1C\x1D\x1E\x1F") == std::string::npos;
  const bool belowRow24 = console.cursorRow() <= kScrollRows;
  const int startColumn = console.wrapPending() ? 1 : console.cursorColumn();
  const bool checkRow25 = belowRow24 && text.find('\x0C') == std::string::npos;
  std::array<Cell, kColumns> row25;
  if (checkRow25) row25 = console.cells()[kRows - 1];
  const long bellsBefore = hooks.bells;
  const int rowBefore = console.cursorRow(), columnBefore = console.cursorColumn();
  const bool wrapBefore = console.wrapPending();

  if (fitCheck) {
    console.printText(text);
  } else {
    console.writeChars(text);
  }
  const auto what = [&] {
    return "cursor " + std::to_string(rowBefore) + "," + std::to_string(columnBefore) +
           (wrapBefore ? " wrap pending" : "") + " text \"" + shown(text) + "\" -> " +
           state(console);
  };

  long codes7 = 0;
  for (char c : text) codes7 += c == 7;
  FUZZ_CHECK(hooks.bells - bellsBefore == codes7, what());
  if (checkRow25) FUZZ_CHECK(console.cells()[kRows - 1] == row25, what() + " (row 25 changed)");
  if (!printable || !belowRow24) return;
  // The text stands, whole, just before the cursor.
  const int end = nextPosition(console);
  const int length = static_cast<int>(text.size());
  FUZZ_CHECK(end >= length, what());
  const int wrong = firstMismatch(console, text, end - length);
  FUZZ_CHECK(wrong < 0, what() + " (byte " + std::to_string(wrong) + ")");
  // printText starts a text that fits where the cursor was, else at column 1.
  if (fitCheck) {
    const bool fits = startColumn + length - 1 <= kColumns;
    const int firstColumn = (end - length) % kColumns + 1;
    FUZZ_CHECK(firstColumn == (fits ? startColumn : 1), what());
  }
}

void run(Bytes& bytes) {
  CountingHooks hooks;
  Model model;
  model.glyphs.set(' ');
  model.attributes.set(7);

  // Any starting state the writer can be in.
  ScreenState start;
  start.keyLineShown = bytes.byte() % 4 == 0;
  start.attribute = bytes.byte();
  start.cursorRow = 1 + bytes.below(kRows);
  start.cursorColumn = 1 + bytes.below(kColumns);
  if (bytes.byte() % 8 == 0) {
    start.wrapPending = true;
    start.cursorRow = kScrollRows;
    start.cursorColumn = 1;
  }
  Console console(hooks, start);
  model.attributes.set(console.attribute());
  checkState(console, model, "start");
  // However the run ends (a failing call ends the program), the cells are looked at last.
  struct LastLook {
    const Console& console;
    const Model& model;
    ~LastLook() { checkCells(console, model, "the last step"); }
  } lastLook{console, model};
  gSteps = 0;

  while (!bytes.empty()) {
    // Writing comes most often: it is where the screen's rules are; a clear takes as long
    // as a hundred bytes written and proves little, so it comes seldom.
    const int operation = bytes.below(16);
    try {
      switch (operation) {
        case 0:
        case 1:
        case 12:
        case 13:
          writeText(console, model, hooks, bytes.text(300), false);
          checkState(console, model, "writeChars");
          break;
        case 2:
        case 14:
          writeText(console, model, hooks, bytes.text(120), true);
          checkState(console, model, "printText");
          break;
        case 3: {
          const int row = console.cursorRow();
          const bool lastRows = row >= kScrollRows || console.wrapPending();
          console.endLine();
          FUZZ_CHECK(console.cursorColumn() == 1 &&
                         console.cursorRow() == (lastRows ? kScrollRows : row + 1),
                     state(console));
          checkState(console, model, "endLine");
          break;
        }
        case 4: {
          const int column = console.wrapPending() ? 1 : console.cursorColumn();
          const int row = console.wrapPending() ? kScrollRows : console.cursorRow();
          console.nextZone();
          if (column <= 56) {
            const int zone = (column - 1) / 14 * 14 + 15;
            FUZZ_CHECK(console.cursorColumn() == zone && console.cursorRow() == row,
                       "nextZone from column " + std::to_string(column) + ": " + state(console));
          } else {
            FUZZ_CHECK(console.cursorColumn() == 1, state(console));
          }
          checkState(console, model, "nextZone");
          break;
        }
        case 5: {
          const int row = static_cast<std::int8_t>(bytes.byte());
          const int column = static_cast<std::int8_t>(bytes.byte());
          const int omit = bytes.below(3);
          const std::optional<int> r = omit == 1 ? std::nullopt : std::optional<int>(row);
          const std::optional<int> c = omit == 2 ? std::nullopt : std::optional<int>(column);
          const int lastRow = console.keyLineShown() ? kScrollRows : kRows;
          const bool valid =
              (!r || (row >= 1 && row <= lastRow)) && (!c || (column >= 1 && column <= kColumns));
          const int keptRow = console.cursorRow();
          const int keptColumn = console.cursorColumn();
          try {
            console.locate(r, c);
          } catch (const Failed& failed) {
            FUZZ_CHECK(!valid && failed.error == kErrorIllegalCall,
                       "locate " + std::to_string(row) + "," + std::to_string(column));
            return;  // the program ends here
          }
          FUZZ_CHECK(valid && !console.wrapPending() &&
                         console.cursorRow() == r.value_or(keptRow) &&
                         console.cursorColumn() == c.value_or(keptColumn),
                     "locate " + std::to_string(row) + "," + std::to_string(column) + ": " +
                         state(console));
          checkState(console, model, "locate");
          break;
        }
        case 6: {
          const int f = static_cast<std::int8_t>(bytes.byte()) / 2;
          const int b = static_cast<std::int8_t>(bytes.byte()) / 4;
          const int r = static_cast<std::int8_t>(bytes.byte()) / 4;
          const bool valid = f >= 0 && f <= 31 && b >= 0 && b <= 15 && r >= 0 && r <= 15;
          const std::string call =
              "setColour " + std::to_string(f) + "," + std::to_string(b) + "," + std::to_string(r);
          try {
            console.setColour(f, b, r);
          } catch (const Failed& failed) {
            FUZZ_CHECK(!valid && failed.error == kErrorIllegalCall, call);
            return;
          }
          const int expected = (f & 15) | (f >= 16 ? 0x80 : 0) | (b % 8) << 4;
          FUZZ_CHECK(valid && console.attribute() == expected && console.borderColour() == r,
                     call + " gave attribute " + std::to_string(console.attribute()));
          model.attributes.set(console.attribute());
          checkState(console, model, "setColour");
          break;
        }
        case 7: {
          const int lastRow = console.keyLineShown() ? kScrollRows : kRows;
          const auto row25 = console.cells()[kRows - 1];
          console.clearScreen();
          FUZZ_CHECK(allBlank(console, lastRow), "clearScreen");
          if (lastRow < kRows) FUZZ_CHECK(console.cells()[kRows - 1] == row25, "clearScreen");
          FUZZ_CHECK(
              console.cursorRow() == 1 && console.cursorColumn() == 1 && !console.wrapPending(),
              state(console));
          checkState(console, model, "clearScreen");
          break;
        }
        case 8:
          console.setTextMode();
          model.attributes.set(console.attribute());
          FUZZ_CHECK(console.blackAndWhite(), state(console));
          checkState(console, model, "setTextMode");
          break;
        case 9: {
          const int row = console.cursorRow();
          const int column = console.cursorColumn();
          console.hideKeyLine();
          FUZZ_CHECK(!console.keyLineShown() && console.cursorRow() == row &&
                         console.cursorColumn() == column,
                     state(console));
          checkState(console, model, "hideKeyLine");
          break;
        }
        case 10:
        case 15:
          // A single byte, as the line editor's echo writes them.
          writeText(console, model, hooks, std::string(1, static_cast<char>(bytes.byte())), false);
          checkState(console, model, "one byte");
          break;
        default: {
          const int row = 1 + bytes.below(kRows + 2) - 1;
          const std::string text =
              console.rowText(row, 1 + bytes.below(kColumns + 1), bytes.below(100) - 5);
          FUZZ_CHECK(text.size() <= kColumns, "rowText");
          break;
        }
      }
    } catch (const Failed& failed) {
      FUZZ_CHECK(false, "unexpected failure " + std::to_string(failed.error) + " in operation " +
                            std::to_string(operation));
    }
  }
}

}  // namespace
}  // namespace zorbley::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  zorbley::fuzz::Bytes bytes(data, size);
  zorbley::fuzz::run(bytes);
  return 0;
}
