// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/key_map.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/render/cp437.h"

namespace zorbley::window {

namespace {

// SDL's scancodes (USB usage numbers) and the PC's scan codes of the same keys.
constexpr std::pair<SDL_Scancode, std::uint8_t> kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_F11, 133},
    {SDL_SCANCODE_F12, 134},
    {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
};

// Keys that give a key of their own, whatever text they might also give.
constexpr std::pair<SDL_Scancode, Key> kControlKeys[] = {
    {SDL_SCANCODE_RETURN, keys::kEnter},      {SDL_SCANCODE_KP_ENTER, keys::kEnter},
    {SDL_SCANCODE_ESCAPE, keys::kEscape},     {SDL_SCANCODE_BACKSPACE, keys::kBackspace},
    {SDL_SCANCODE_TAB, keys::kTab},           {SDL_SCANCODE_LEFT, keys::kLeft},
    {SDL_SCANCODE_RIGHT, keys::kRight},       {SDL_SCANCODE_UP, keys::kUp},
    {SDL_SCANCODE_DOWN, keys::kDown},         {SDL_SCANCODE_HOME, keys::kHome},
    {SDL_SCANCODE_END, keys::kEnd},           {SDL_SCANCODE_PAGEUP, keys::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, keys::kPageDown}, {SDL_SCANCODE_INSERT, keys::kInsert},
    {SDL_SCANCODE_DELETE, keys::kDelete},     {SDL_SCANCODE_F1, keys::function(1)},
    {SDL_SCANCODE_F2, keys::function(2)},     {SDL_SCANCODE_F3, keys::function(3)},
    {SDL_SCANCODE_F4, keys::function(4)},     {SDL_SCANCODE_F5, keys::function(5)},
    {SDL_SCANCODE_F6, keys::function(6)},     {SDL_SCANCODE_F7, keys::function(7)},
    {SDL_SCANCODE_F8, keys::function(8)},     {SDL_SCANCODE_F9, keys::function(9)},
    {SDL_SCANCODE_F10, keys::function(10)},   {SDL_SCANCODE_F12, keys::function(12)},
};

// The keypad without Num Lock: the keys printed beside its digits. (With Num Lock the digits
// come as text.)
constexpr std::pair<SDL_Scancode, Key> kKeypadKeys[] = {
    {SDL_SCANCODE_KP_7, keys::kHome},   {SDL_SCANCODE_KP_8, keys::kUp},
    {SDL_SCANCODE_KP_9, keys::kPageUp}, {SDL_SCANCODE_KP_4, keys::kLeft},
    {SDL_SCANCODE_KP_6, keys::kRight},  {SDL_SCANCODE_KP_1, keys::kEnd},
    {SDL_SCANCODE_KP_2, keys::kDown},   {SDL_SCANCODE_KP_3, keys::kPageDown},
    {SDL_SCANCODE_KP_0, keys::kInsert}, {SDL_SCANCODE_KP_PERIOD, keys::kDelete},
};

// Serves both key tables below the scan codes; the first row that matches wins, and a key not
// listed gives nothing.
template <typename Table>
std::optional<Key> find(const Table& table, SDL_Scancode scancode) {
  for (const auto& [code, key] : table) {
    if (code == scancode) return key;
  }
  return std::nullopt;
}

// The next character of `text`, UTF-8; a malformed byte gives U+FFFD.
char32_t nextCharacter(std::string_view& text) {
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
  // fail the comparisons. `text` must not be empty, since byte(0) is read at once.
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  // 0 marks a continuation byte, 0x80 to 0xBF, which cannot start a character.
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  // Also catches a character cut off by the end of the text. Every path removes at least one byte,
  // which is what ends the loop in KeyTranslator::text.
  if (length == 0 || length > text.size()) {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  // The shift leaves just the character's bits of the first byte: 0x1F for two bytes, 0x0F for
  // three, 0x07 for four.
  char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    // Only the bytes before the bad one are dropped, so that one is tried again as a start: C3 41
    // gives U+FFFD and then "A".
    if ((byte(i) & 0xC0) != 0x80) {
      text.remove_prefix(i);
      return 0xFFFD;
    }
    c = (c << 6) | (byte(i) & 0x3Fu);
  }
  text.remove_prefix(length);
  return c;
}

}  // namespace

// The four keysyms are consecutive, so one range covers them. Any other value, 0 included, counts
// as AltGr, and the right Alt key is then left to make characters.
RightAlt rightAltOf(unsigned long keysym) {
  // The keysyms Meta_L, Meta_R, Alt_L and Alt_R (X11/keysymdef.h).
  return keysym >= 0xFFE7 && keysym <= 0xFFEA ? RightAlt::Alt : RightAlt::AltGr;
}

// Several SDL keys may share a PC code: Return and the keypad's Enter both give 0x1C. A key not in
// the table gives 0.
std::uint8_t pcScanCode(SDL_Scancode scancode) {
  for (const auto& [code, scan] : kScanCodes) {
    if (code == scancode) return scan;
  }
  return 0;
}

// Handles what is a command, a special key or a combination, in that order; the first match
// returns. A plain character gives an empty result here, and its key comes from text(), which
// reads the textScan_ and dropText_ left by this call. So each key press must be passed here
// before the text it makes.
Translated KeyTranslator::keyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& keysym = event.keysym;
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  // The right Alt key counts only when the keyboard layout makes it an Alt. As AltGr it helps to
  // type characters, and treating it as Alt would throw their text away.
  const bool alt = (keysym.mod & KMOD_LALT) != 0 ||
                   ((keysym.mod & KMOD_RALT) != 0 && rightAlt_ == RightAlt::Alt);
  const bool enter =
      keysym.scancode == SDL_SCANCODE_RETURN || keysym.scancode == SDL_SCANCODE_KP_ENTER;
  Translated result;
  // Kept for text(), since a text event carries no scan code of its own.
  textScan_ = pcScanCode(keysym.scancode);
  // Cleared on every press: a combination that made no text leaves the flag set, and it would
  // otherwise swallow this key's character.
  dropText_ = false;

  // Tested before kControlKeys, where Alt+Enter would count as Enter.
  if (keysym.scancode == SDL_SCANCODE_F11 || (alt && enter)) {
    // Holding the key down would otherwise switch back and forth with each repeat; the repeats are
    // still used up here and give no key.
    if (!event.repeat) result.command = KeyCommand::ToggleFullScreen;
    return result;
  }
  // Where a window manager takes Alt+F4 for itself this never comes; without one the window
  // closes all the same.
  if (keysym.scancode == SDL_SCANCODE_F4 && (keysym.mod & KMOD_ALT) != 0 && !ctrl) {
    // Comes before kControlKeys too, or F4 would reach the game as a function key. Either Alt key
    // will do here, whatever rightAlt_ says.
    result.command = KeyCommand::Close;
    dropText_ = true;
    return result;
  }
  // The test is on the letter the layout gives, not on the key's position. A repeat does not
  // toggle again, but its text is dropped like the first one's.
  if (alt && !ctrl && keysym.sym == SDLK_p) {
    if (!event.repeat) result.command = KeyCommand::ToggleSquarePixels;
    dropText_ = true;
    return result;
  }
  // Modifiers are not looked at, so Ctrl+Left is the same key as Left. Being ahead of the Ctrl and
  // Alt branch below is what keeps such keys from being dropped there.
  if (std::optional<Key> key = find(kControlKeys, keysym.scancode)) {
    result.keys.push_back(*key);
    return result;
  }
  // With Num Lock on, the keypad falls through and its digit arrives by text(): keypad 7 gives
  // character 0x37 with scan code 0x47. With it off, keypad 5 has no row and gives no key here.
  if ((keysym.mod & KMOD_NUM) == 0) {
    if (std::optional<Key> key = find(kKeypadKeys, keysym.scancode)) {
      result.keys.push_back(*key);
      return result;
    }
  }
  // SDL's codes for these keys are the lower-case ASCII letters, with or without Shift. Counting
  // from SDLK_a gives the control codes used below: Ctrl-A is 1 with scan code 0x1E when it sits
  // in that position.
  const bool letter = keysym.sym >= SDLK_a && keysym.sym <= SDLK_z;
  if (ctrl || alt) {
    // A combination: whatever text it makes is not typed text.
    dropText_ = true;
    // Ctrl-C becomes a command instead of the character code 3, so the game gets no key for it.
    if (ctrl && !alt && keysym.sym == SDLK_c) {
      result.command = KeyCommand::Interrupt;
    } else if (ctrl && !alt && letter && keysym.sym != SDLK_z) {
      // Ctrl-Z has nothing to suspend in a window: it is dropped, as the terminal keeps it.
      result.keys.push_back(Key{static_cast<std::uint8_t>(keysym.sym - SDLK_a + 1), textScan_});
    } else if (alt && !ctrl && letter) {
      // Character 0 marks a key without a character, told apart by its scan code alone: Alt+A
      // gives 0 and 0x1E. Ctrl and Alt held together match none of these branches and give
      // nothing.
      result.keys.push_back(Key{0, textScan_});
    }
  }
  return result;
}

// Turns typed text into one key per character. It relies on the keyDown() before it for the scan
// code and for whether the text is wanted at all.
Translated KeyTranslator::text(std::string_view utf8) {
  Translated result;
  // The flag covers one text event only, the one belonging to the combination just pressed.
  if (dropText_) {
    dropText_ = false;
    return result;
  }
  while (!utf8.empty()) {
    const char32_t c = nextCharacter(utf8);
    // A character code page 437 has no glyph for is still a key: one without a character.
    const std::optional<std::uint8_t> byte = render::cp437Byte(c);
    // If one press yields "ab", the keys are 0x61 with the scan code and 0x62 with 0.
    result.keys.push_back(Key{byte.value_or(0), textScan_});
    textScan_ = 0;  // the key's scan code goes with its first character only
  }
  // Needed for empty text, where the loop never runs; later text that comes without a key press
  // then carries 0 rather than an old scan code.
  textScan_ = 0;
  return result;
}

}  // namespace zorbley::window
