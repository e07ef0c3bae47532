// SPDX-License-Identifier: GPL-2.0-or-later
// Keys from the terminal to the game's keys.
#include "platform/terminal/key_map.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace zorbley::terminal {
namespace {

// Runs tables of typed characters and curses key codes through the two translators and compares
// the results with the expected action and key. A delivered key pairs a character code with a PC
// scan code: arrows and function keys have code 0 and are told apart by the scan code alone. Other
// input becomes an interrupt, a suspend or an ignored key.
constexpr TranslatedKey deliver(Key key) { return {KeyAction::Deliver, key}; }
constexpr TranslatedKey kIgnored{KeyAction::Ignore, {}};

struct CharacterCase {
  char32_t character;
  TranslatedKey expected;
};

TEST(KeyMap, Characters) {
  // 'a' and 'A' share scan code 0x1E because they are one physical key, and Ctrl+A (character 1)
  // has it too; only the code differs. Ctrl+C (3) and Ctrl+Z (26) become actions instead of keys.
  const CharacterCase cases[] = {
      {U'a', deliver({97, 0x1E})},
      {U'A', deliver({65, 0x1E})},
      {U'z', deliver({122, 0x2C})},
      {U'1', deliver({49, 0x02})},
      {U'0', deliver({48, 0x0B})},
      {U' ', deliver({32, 0x39})},
      {U'?', deliver({63, 0x35})},
      {U'"', deliver({34, 0x28})},
      {127, deliver(keys::kBackspace)},
      {8, deliver(keys::kBackspace)},
      {13, deliver(keys::kEnter)},
      {10, deliver(keys::kEnter)},
      {9, deliver(keys::kTab)},
      {27, deliver(keys::kEscape)},
      {1, deliver({1, 0x1E})},
      {5, deliver({5, 0x12})},
      {7, deliver({7, 0x22})},
      {28, deliver({28, 0x2B})},
      {3, {KeyAction::Interrupt, {}}},
      {26, {KeyAction::Suspend, {}}},
      {U'é', deliver({130, 0})},
      {U'£', deliver({156, 0})},
      {U'ñ', deliver({164, 0})},
      // Characters code page 437 lacks are keys without a character, never lost.
      {U'ø', deliver({0, 0})},
      {U'€', deliver({0, 0})},
      {0x1F600, deliver({0, 0})},
      {0, kIgnored},
      {0x85, kIgnored},
  };
  for (const CharacterCase& c : cases) {
    const TranslatedKey got = translateCharacter(c.character);
    // std::hex stays set on the stream, so std::dec must come before the code and scan code; the
    // int conversions print them as numbers rather than characters.
    EXPECT_EQ(got, c.expected) << "character U+" << std::hex << static_cast<int>(c.character)
                               << ": code " << std::dec << int{got.key.code} << " scan "
                               << int{got.key.scan};
  }
}

struct CodeCase {
  int code;
  TranslatedKey expected;
};

TEST(KeyMap, SpecialKeysGiveCodeZeroAndThePcScanCode) {
  // F1 and F10 are 59 and 68, which fits 58 + n, but F11 and F12 jump to 133 and 134 and F13 goes
  // back to 84, so one formula for them all would fail here.
  const CodeCase cases[] = {
      {KEY_LEFT, deliver({0, 75})},
      {KEY_RIGHT, deliver({0, 77})},
      {KEY_UP, deliver({0, 72})},
      {KEY_DOWN, deliver({0, 80})},
      {KEY_HOME, deliver({0, 71})},
      {KEY_END, deliver({0, 79})},
      {KEY_IC, deliver({0, 82})},
      {KEY_DC, deliver({0, 83})},
      {KEY_PPAGE, deliver({0, 73})},
      {KEY_NPAGE, deliver({0, 81})},
      {KEY_F(1), deliver({0, 59})},
      {KEY_F(10), deliver({0, 68})},
      {KEY_F(11), deliver({0, 133})},
      {KEY_F(12), deliver({0, 134})},
      {KEY_F(13), deliver({0, 84})},
      {KEY_BACKSPACE, deliver(keys::kBackspace)},
      {KEY_ENTER, deliver(keys::kEnter)},
      {KEY_MOUSE, kIgnored},
      {KEY_RESIZE, kIgnored},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(translateKeyCode(c.code), c.expected) << "key code " << c.code;
  }
}

}  // namespace
}  // namespace zorbley::terminal
