// SPDX-License-Identifier: GPL-2.0-or-later
// The line editor on any key sequence, its echo written to a screen as the line entry does.
// The line never passes 255 bytes and never holds Enter, Backspace or Esc; it is what the keys
// typed minus what they rubbed out; keys after Enter change nothing; the cursor stays on the
// screen; and when only keys that show a glyph were typed, the screen shows the line from the
// entry's start with the cursor just after it, the rubbed-out places blank.
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "fuzz/fuzz_support.h"

namespace zorbley::fuzz {
namespace {

struct Failed {};

class QuietHooks final : public ConsoleHooks {
 public:
  void bell() override {}
  [[noreturn]] void fail(int, int) override { throw Failed{}; }
};

bool showsGlyph(std::uint8_t c) {
  return !(c == 7 || c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || (c >= 28 && c <= 31));
}

// Keys from pairs of bytes; a few byte values stand for the editing keys so they come often.
Key keyFrom(Bytes& bytes) {
  const std::uint8_t code = bytes.byte();
  switch (code) {
    case 0xF0:
      return keys::kEnter;
    case 0xF1:
      return keys::kBackspace;
    case 0xF2:
      return keys::kLeft;
    case 0xF3:
      return keys::kEscape;
    case 0xF4:
      return keys::function(1 + bytes.below(12));
    case 0xF5:
      return Key{0, bytes.byte()};
    case 0xF6:
      return Key{bytes.byte(), bytes.byte()};
    default:
      return Key{code, 0};
  }
}

// The first byte of `line` not on the screen from `position` on (counted along the rows from
// row 1, column 1); -1 if all are. The harness's own loop: no coverage for it.
__attribute__((no_sanitize("coverage"))) int firstMismatch(const Console& console,
                                                           const std::string& line, int position) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const int at = position + static_cast<int>(i);
    if (console
            .cells()[static_cast<std::size_t>(at / kColumns)]
                    [static_cast<std::size_t>(at % kColumns)]
            .glyph != static_cast<std::uint8_t>(line[i])) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void run(Bytes& bytes) {
  QuietHooks hooks;
  Console console(hooks);
  // The entry starts where its prompt left the cursor; the line then fits on rows 1 to 24
  // when it starts no lower than row 20.
  const int startRow = 1 + bytes.below(20);
  const int startColumn = 1 + bytes.below(kColumns);
  console.locate(startRow, startColumn);
  const int start = (startRow - 1) * kColumns + startColumn - 1;

  LineEditor editor;
  std::string model;
  bool onlyGlyphs = true;
  bool done = false;
  int keysSinceLook = 0;
  while (!bytes.empty()) {
    const Key key = keyFrom(bytes);
    const std::size_t sizeBefore = editor.text().size();
    const std::string echo = editor.press(key);
    try {
      console.writeChars(echo);
    } catch (const Failed&) {
      FUZZ_CHECK(false, "the echo failed");
    }
    const auto what = [&] {
      return "key " + std::to_string(key.code) + "/" + std::to_string(key.scan) + " on " +
             std::to_string(sizeBefore) + " bytes, echo \"" + shown(echo) + "\", line \"" +
             shown(editor.text()) + "\" expected \"" + shown(model) + "\"";
    };
    if (done) {
      FUZZ_CHECK(echo.empty() && editor.text().size() == sizeBefore && editor.done(), what());
      continue;
    }
    bool appended = false;
    if (key.code == 13) {
      done = true;
    } else if (key.code == 8 || (key.code == 0 && key.scan == 75)) {
      if (!model.empty()) model.pop_back();
    } else if (key.code == 27) {
      model.clear();
    } else if (model.size() < kLineLimit) {
      model += static_cast<char>(key.code);
      appended = true;
      if (!showsGlyph(key.code)) onlyGlyphs = false;
    }
    // Each key is held to what it changes; the whole line is compared now and then and at the
    // end, which is enough, and keeps the work per key from growing with the line.
    const std::string& text = editor.text();
    FUZZ_CHECK(editor.done() == done, what());
    FUZZ_CHECK(text.size() == model.size() && text.size() <= kLineLimit, what());
    FUZZ_CHECK(!appended || text.back() == model.back(), what());
    FUZZ_CHECK(console.cursorRow() >= 1 && console.cursorRow() <= kRows &&
                   console.cursorColumn() >= 1 && console.cursorColumn() <= kColumns,
               what());
    const bool look = done || bytes.empty() || ++keysSinceLook % 16 == 0;
    if (!look) continue;
    FUZZ_CHECK(text == model, what());
    FUZZ_CHECK(text.find_first_of("\x08\x0D\x1B") == std::string::npos, what());
    if (!onlyGlyphs) continue;
    const int cursor = (console.cursorRow() - 1) * kColumns + console.cursorColumn() - 1;
    FUZZ_CHECK(cursor == start + static_cast<int>(model.size()),
               what() + " cursor " + std::to_string(console.cursorRow()) + "," +
                   std::to_string(console.cursorColumn()));
    const int wrong = firstMismatch(console, model, start);
    FUZZ_CHECK(wrong < 0, what() + " (byte " + std::to_string(wrong) + " on the screen)");
    const int after = start + static_cast<int>(model.size());
    if (after < kScrollRows * kColumns) {
      FUZZ_CHECK(console.cells()[static_cast<std::size_t>(after / kColumns)]
                                [static_cast<std::size_t>(after % kColumns)]
                                    .glyph == ' ',
                 what() + " (the place after the line is not blank)");
    }
  }
}

}  // namespace
}  // namespace zorbley::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  zorbley::fuzz::Bytes bytes(data, size);
  zorbley::fuzz::run(bytes);
  return 0;
}
