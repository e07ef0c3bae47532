// SPDX-License-Identifier: GPL-2.0-or-later
// Keys from the terminal to the game's keys.
#include "platform/terminal/key_map.h"

#include <gtest/gtest.h>

namespace zorbley::terminal {
namespace {

// Runs single characters through translateCharacter and compares action and key with a table,
// without needing curses. Printable ASCII keeps its value as the code, while accented letters and
// signs of code page 437 get their byte there and scan code 0. The rows do not depend on each
// other, so their order is free.
constexpr TranslatedKey deliver(Key key) { return {KeyAction::Deliver, key}; }
constexpr TranslatedKey kIgnored{KeyAction::Ignore, {}};

struct CharacterCase {
  char32_t character;
  TranslatedKey expected;
};

TEST(KeyMap, Characters) {
  // Characters 8 and 127 give one key, and so do 10 and 13, so Ctrl+H is the same as Backspace and
  // Ctrl+J the same as Enter. Ignoring 0 and the C1 control 0x85 differs from delivering 0/0: the
  // latter still counts as a key press.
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
    EXPECT_EQ(got, c.expected) << "character U+" << std::hex << static_cast<int>(c.character)
                               << ": code " << std::dec << int{got.key.code} << " scan "
                               << int{got.key.scan};
  }
}

}  // namespace
}  // namespace zorbley::terminal
