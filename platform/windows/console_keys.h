// SPDX-License-Identifier: GPL-2.0-or-later
// What a key event of the Windows console (ReadConsoleInputW's KEY_EVENT_RECORD) means to the
// game: PC keys (character code and scan code), or the interrupt. Plain C++, so that the
// translation can be tested without a console; the numbers are those of the Windows headers
// (platform/windows/windows_console.cpp checks them against the headers).
//
// The console reports a key with its virtual-key code, the PC scan code of the key (the
// console's scan codes are the PC's), the UTF-16 unit it types in the keyboard's layout, and
// the state of the shift keys. Num Lock is already applied: a keypad digit comes as the digit,
// and without Num Lock as the cursor key printed beside it, as on a PC.
#pragma once

#include <cstdint>
#include <vector>

#include "console/keyboard.h"

namespace zorbley::windows {

// dwControlKeyState's bits.
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLock = 0x0020;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;

// Virtual-key codes the translation looks at.
namespace vk {
inline constexpr std::uint16_t kCancel = 0x03;  // Ctrl+Break
inline constexpr std::uint16_t kBack = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kPrior = 0x21;  // Page Up
inline constexpr std::uint16_t kNext = 0x22;   // Page Down
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kF1 = 0x70;
inline constexpr std::uint16_t kF12 = 0x7B;
}  // namespace vk

struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t repeat = 1;  // a held key: the presses it stands for
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t character = 0;  // 0: the key types none
  std::uint32_t controlState = 0;
};

struct TranslatedKeys {
  std::vector<Key> keys;
  bool interrupt = false;  // Ctrl+C or Ctrl+Break: the program ends
};

class KeyTranslator {
 public:
  TranslatedKeys translate(const ConsoleKeyEvent& event);

 private:
  bool highSurrogate_ = false;  // the first half of a character beyond U+FFFF came
};

}  // namespace zorbley::windows
