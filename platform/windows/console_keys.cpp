// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows/console_keys.h"

#include <optional>

#include "platform/render/cp437.h"

namespace zorbley::windows {

namespace {

// The keys that type no text, by their virtual-key codes. Esc, Enter, Backspace and Tab come
// here too: whether the console gives them a character differs from console to console.
std::optional<Key> keyWithoutText(std::uint16_t virtualKey, std::uint32_t state) {
  const bool shift = (state & kShift) != 0;
  const bool ctrl = (state & (kLeftCtrl | kRightCtrl)) != 0;
  const bool alt = (state & (kLeftAlt | kRightAlt)) != 0;
  switch (virtualKey) {
    case vk::kEscape:
      return keys::kEscape;
    case vk::kReturn:
      return keys::kEnter;
    case vk::kBack:
      return keys::kBackspace;
    case vk::kTab:
      return shift ? Key{0, 0x0F} : keys::kTab;  // Shift+Tab: the back tab
    case vk::kLeft:
      return keys::kLeft;
    case vk::kRight:
      return keys::kRight;
    case vk::kUp:
      return keys::kUp;
    case vk::kDown:
      return keys::kDown;
    case vk::kHome:
      return keys::kHome;
    case vk::kEnd:
      return keys::kEnd;
    case vk::kPrior:
      return keys::kPageUp;
    case vk::kNext:
      return keys::kPageDown;
    case vk::kInsert:
      return keys::kInsert;
    case vk::kDelete:
      return keys::kDelete;
    default:
      break;
  }
  if (virtualKey >= vk::kF1 && virtualKey <= vk::kF12) {
    // The PC's codes: F1-F10 from 59, shifted from 84, with Ctrl from 94, with Alt from 104;
    // F11 and F12 from 133 in the same order.
    constexpr int kFirstOfTen[] = {59, 84, 94, 104};
    constexpr int kFirstOfTwo[] = {133, 135, 137, 139};
    const int n = virtualKey - vk::kF1;  // 0 to 11
    const int group = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
    const int scan = n < 10 ? kFirstOfTen[group] + n : kFirstOfTwo[group] + n - 10;
    return Key{0, static_cast<std::uint8_t>(scan)};
  }
  return std::nullopt;
}

}  // namespace

TranslatedKeys KeyTranslator::translate(const ConsoleKeyEvent& event) {
  TranslatedKeys result;
  if (!event.down) return result;
  const std::uint32_t state = event.controlState;
  const bool ctrl = (state & (kLeftCtrl | kRightCtrl)) != 0;
  // AltGr comes as right Alt with left Ctrl: it types the layout's characters.
  const bool altGr = (state & kRightAlt) != 0 && (state & kLeftCtrl) != 0;
  const bool leftAlt = (state & kLeftAlt) != 0;
  const auto scan = static_cast<std::uint8_t>(event.scanCode);
  const char16_t c = event.character;

  if (event.virtualKey == vk::kCancel || c == 3 || (ctrl && !altGr && event.virtualKey == 'C')) {
    result.interrupt = true;
    return result;
  }
  std::optional<Key> key = keyWithoutText(event.virtualKey, state);
  if (!key && c >= 0xD800 && c <= 0xDBFF) {
    highSurrogate_ = true;  // the character's second half follows in the next event
    return result;
  }
  if (!key && c >= 0xDC00 && c <= 0xDFFF) {
    // Beyond code page 437: a key without a character.
    if (!highSurrogate_) return result;
    key = Key{0, scan};
  }
  highSurrogate_ = false;
  if (!key && c != 0) {
    if (leftAlt && !ctrl) {
      key = Key{0, scan};  // Alt with a key: its scan code alone, as on a PC
    } else if (ctrl && !altGr && c < 32) {
      // Ctrl with a letter: codes 1 to 26. Ctrl+Z has nothing to suspend here: dropped.
      if (c == 26) return result;
      key = Key{static_cast<std::uint8_t>(c), scan};
    } else if (c >= 32) {
      const std::optional<std::uint8_t> byte = render::cp437Byte(c);
      key = Key{byte.value_or(0), scan};
    }
  }
  if (!key) return result;  // a shift key alone, or one the game has no use for
  for (int i = 0; i < (event.repeat == 0 ? 1 : event.repeat); ++i) result.keys.push_back(*key);
  return result;
}

}  // namespace zorbley::windows
