// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal/key_map.h"

#include <curses.h>

#include <array>
#include <string_view>

#include "platform/terminal/cp437.h"

namespace zorbley::terminal {

namespace {

struct ScanRow {
  std::uint8_t scan;
  std::string_view characters;  // unshifted and shifted
};

constexpr std::array<ScanRow, 48> kScanRows = {{
    {0x02, "1!"},  {0x03, "2@"}, {0x04, "3#"}, {0x05, "4$"}, {0x06, "5%"},  {0x07, "6^"},
    {0x08, "7&"},  {0x09, "8*"}, {0x0A, "9("}, {0x0B, "0)"}, {0x0C, "-_"},  {0x0D, "=+"},
    {0x10, "qQ"},  {0x11, "wW"}, {0x12, "eE"}, {0x13, "rR"}, {0x14, "tT"},  {0x15, "yY"},
    {0x16, "uU"},  {0x17, "iI"}, {0x18, "oO"}, {0x19, "pP"}, {0x1A, "[{"},  {0x1B, "]}"},
    {0x1E, "aA"},  {0x1F, "sS"}, {0x20, "dD"}, {0x21, "fF"}, {0x22, "gG"},  {0x23, "hH"},
    {0x24, "jJ"},  {0x25, "kK"}, {0x26, "lL"}, {0x27, ";:"}, {0x28, "'\""}, {0x29, "`~"},
    {0x2B, "\\|"}, {0x2C, "zZ"}, {0x2D, "xX"}, {0x2E, "cC"}, {0x2F, "vV"},  {0x30, "bB"},
    {0x31, "nN"},  {0x32, "mM"}, {0x33, ",<"}, {0x34, ".>"}, {0x35, "/?"},  {0x39, " "},
}};

struct SpecialKey {
  int code;
  Key key;
};

// Keys the terminal library decodes from escape sequences. Shifted F1-F12 arrive as F13-F24.
const std::array<SpecialKey, 46> kSpecialKeys = {{
    {KEY_UP, keys::kUp},
    {KEY_DOWN, keys::kDown},
    {KEY_LEFT, keys::kLeft},
    {KEY_RIGHT, keys::kRight},
    {KEY_HOME, keys::kHome},
    {KEY_END, keys::kEnd},
    {KEY_IC, keys::kInsert},
    {KEY_DC, keys::kDelete},
    {KEY_PPAGE, keys::kPageUp},
    {KEY_NPAGE, keys::kPageDown},
    {KEY_A1, keys::kHome},
    {KEY_A3, keys::kPageUp},
    {KEY_C1, keys::kEnd},
    {KEY_C3, keys::kPageDown},
    {KEY_BACKSPACE, keys::kBackspace},
    {KEY_ENTER, keys::kEnter},
    {KEY_BTAB, Key{0, 0x0F}},
    {KEY_B2, Key{0, 76}},
    {KEY_F(1), keys::function(1)},
    {KEY_F(2), keys::function(2)},
    {KEY_F(3), keys::function(3)},
    {KEY_F(4), keys::function(4)},
    {KEY_F(5), keys::function(5)},
    {KEY_F(6), keys::function(6)},
    {KEY_F(7), keys::function(7)},
    {KEY_F(8), keys::function(8)},
    {KEY_F(9), keys::function(9)},
    {KEY_F(10), keys::function(10)},
    {KEY_F(11), keys::function(11)},
    {KEY_F(12), keys::function(12)},
    {KEY_F(13), Key{0, 84}},
    {KEY_F(14), Key{0, 85}},
    {KEY_F(15), Key{0, 86}},
    {KEY_F(16), Key{0, 87}},
    {KEY_F(17), Key{0, 88}},
    {KEY_F(18), Key{0, 89}},
    {KEY_F(19), Key{0, 90}},
    {KEY_F(20), Key{0, 91}},
    {KEY_F(21), Key{0, 92}},
    {KEY_F(22), Key{0, 93}},
    {KEY_F(23), Key{0, 135}},
    {KEY_F(24), Key{0, 136}},
    {KEY_SLEFT, keys::kLeft},
    {KEY_SRIGHT, keys::kRight},
    {KEY_SHOME, keys::kHome},
    {KEY_SEND, keys::kEnd},
}};

// Control characters with a key of their own; Ctrl with a letter gives 1-26 otherwise.
struct ControlKey {
  char32_t character;
  TranslatedKey meaning;
};

constexpr std::array<ControlKey, 12> kControlKeys = {{
    {3, {KeyAction::Interrupt, {}}},
    {26, {KeyAction::Suspend, {}}},
    {0, {KeyAction::Ignore, {}}},
    {8, {KeyAction::Deliver, keys::kBackspace}},
    {127, {KeyAction::Deliver, keys::kBackspace}},
    {9, {KeyAction::Deliver, keys::kTab}},
    {10, {KeyAction::Deliver, keys::kEnter}},  // some terminals send a line feed for Enter
    {13, {KeyAction::Deliver, keys::kEnter}},
    {27, {KeyAction::Deliver, keys::kEscape}},
    {28, {KeyAction::Deliver, Key{28, 0x2B}}},
    {29, {KeyAction::Deliver, Key{29, 0x1B}}},
    {30, {KeyAction::Deliver, Key{30, 0x07}}},
}};

}  // namespace

std::uint8_t scanCodeOf(char c) {
  for (const ScanRow& row : kScanRows) {
    if (row.characters.find(c) != std::string_view::npos) return row.scan;
  }
  return 0;
}

TranslatedKey translateCharacter(char32_t character) {
  for (const ControlKey& control : kControlKeys) {
    if (control.character == character) return control.meaning;
  }
  if (character == 31) return {KeyAction::Deliver, Key{31, 0x0C}};
  if (character >= 1 && character <= 26) {
    const char letter = static_cast<char>('a' + character - 1);
    return {KeyAction::Deliver, Key{static_cast<std::uint8_t>(character), scanCodeOf(letter)}};
  }
  if (character < 32 || (character >= 0x80 && character < 0xA0)) return {};
  const std::optional<std::uint8_t> byte = byteOf(character);
  // A letter code page 437 has no glyph for is still a key: one without a character.
  if (!byte) return {KeyAction::Deliver, Key{0, 0}};
  const std::uint8_t scan = *byte < 128 ? scanCodeOf(static_cast<char>(*byte)) : 0;
  return {KeyAction::Deliver, Key{*byte, scan}};
}

TranslatedKey translateKeyCode(int code) {
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.code == code) return {KeyAction::Deliver, special.key};
  }
  return {};
}

}  // namespace zorbley::terminal
