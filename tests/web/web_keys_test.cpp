// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keyboard events as the game's keys.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorbley::web {
namespace {

struct Case {
  std::string key;
  std::string code;
  bool shift;
  std::optional<Key> expected;
};

TEST(WebKeys, BrowserEventsBecomeThePcKeys) {
  const Case cases[] = {
      {"a", "KeyA", false, Key{'a', 0x1E}},
      {"A", "KeyA", true, Key{'A', 0x1E}},
      {"1", "Digit1", false, Key{'1', 0x02}},
      {"7", "Numpad7", false, Key{'7', 0x47}},
      {" ", "Space", false, Key{' ', 0x39}},
      {"z", "KeyY", false, Key{'z', 0x15}},  // a German layout: the scan code of the key pressed
      {"\xC3\xA9", "Digit2", false, Key{130, 0x03}},     // é on a French layout
      {"\xC3\xB1", "Semicolon", false, Key{164, 0x27}},  // ñ
      {"\xC2\xA3", "", true, Key{156, 0}},               // £, from no known key
      {"\xC3\xB7", "", false, Key{246, 0}},              // ÷
      {"Enter", "NumpadEnter", false, keys::kEnter},
      {"Escape", "Escape", false, keys::kEscape},
      {"Backspace", "Backspace", false, keys::kBackspace},
      {"Tab", "Tab", false, keys::kTab},
      {"Tab", "Tab", true, Key{0, 0x0F}},
      {"ArrowLeft", "ArrowLeft", false, keys::kLeft},
      {"ArrowLeft", "Numpad4", false, keys::kLeft},  // the keypad without Num Lock
      {"Delete", "Delete", false, keys::kDelete},
      {"F1", "F1", false, keys::function(1)},
      {"F10", "F10", false, keys::function(10)},
      {"F12", "F12", false, keys::function(12)},
      {"F1", "F1", true, Key{0, 84}},
      // Characters code page 437 lacks are keys without a character, never lost.
      {"\xC3\xB8", "Semicolon", false, Key{0, 0x27}},  // ø on a Danish layout
      {"\xE2\x82\xAC", "KeyE", false, Key{0, 0x12}},   // €
      {"\xE2\x99\xAA", "", false, Key{0, 0}},          // ♪ would be byte 13, Enter
      {"\xF0\x9F\x98\x80", "", false, Key{0, 0}},      // an emoji
      {"Dead", "BracketLeft", false, std::nullopt},
      {"Shift", "ShiftLeft", true, std::nullopt},
      {"CapsLock", "CapsLock", false, std::nullopt},
      {"F13", "F13", false, std::nullopt},
      {"", "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyFromBrowser({c.key, c.code, c.shift}), c.expected) << c.key << " " << c.code;
  }
}

TEST(WebKeys, OnlyWholeSingleCharactersAreTyped) {
  EXPECT_EQ(singleCharacter("x"), U'x');
  EXPECT_EQ(singleCharacter("\xC3\xA9"), U'\u00E9');
  EXPECT_EQ(singleCharacter("\xE2\x82\xAC"), U'\u20AC');
  EXPECT_EQ(singleCharacter("\xF0\x9F\x98\x80"), U'\U0001F600');
  EXPECT_EQ(singleCharacter("ab"), std::nullopt);
  EXPECT_EQ(singleCharacter("\xC3"), std::nullopt);      // cut short
  EXPECT_EQ(singleCharacter("\xC3\x28"), std::nullopt);  // not a continuation byte
  EXPECT_EQ(singleCharacter("\xA9"), std::nullopt);      // a continuation byte alone
  EXPECT_EQ(singleCharacter("\xC3\xA9x"), std::nullopt);
}

}  // namespace
}  // namespace zorbley::web
