// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_keys.h"

#include <array>

#include "platform/render/cp437.h"

namespace zorbley::web {

namespace {

// One row of the table that scanCodeOfPhysicalKey searches. The array's size is written out, so a
// new row needs the count raised with it.
struct PhysicalKey {
  std::string_view code;
  std::uint8_t scan;
};

// Set 1 scan codes of the PC keyboard, by the browser's name of the physical key.
constexpr std::array<PhysicalKey, 66> kPhysicalKeys = {{
    {"Escape", 0x01},         {"Digit1", 0x02},      {"Digit2", 0x03},
    {"Digit3", 0x04},         {"Digit4", 0x05},      {"Digit5", 0x06},
    {"Digit6", 0x07},         {"Digit7", 0x08},      {"Digit8", 0x09},
    {"Digit9", 0x0A},         {"Digit0", 0x0B},      {"Minus", 0x0C},
    {"Equal", 0x0D},          {"Backspace", 0x0E},   {"Tab", 0x0F},
    {"KeyQ", 0x10},           {"KeyW", 0x11},        {"KeyE", 0x12},
    {"KeyR", 0x13},           {"KeyT", 0x14},        {"KeyY", 0x15},
    {"KeyU", 0x16},           {"KeyI", 0x17},        {"KeyO", 0x18},
    {"KeyP", 0x19},           {"BracketLeft", 0x1A}, {"BracketRight", 0x1B},
    {"Enter", 0x1C},          {"KeyA", 0x1E},        {"KeyS", 0x1F},
    {"KeyD", 0x20},           {"KeyF", 0x21},        {"KeyG", 0x22},
    {"KeyH", 0x23},           {"KeyJ", 0x24},        {"KeyK", 0x25},
    {"KeyL", 0x26},           {"Semicolon", 0x27},   {"Quote", 0x28},
    {"Backquote", 0x29},      {"Backslash", 0x2B},   {"KeyZ", 0x2C},
    {"KeyX", 0x2D},           {"KeyC", 0x2E},        {"KeyV", 0x2F},
    {"KeyB", 0x30},           {"KeyN", 0x31},        {"KeyM", 0x32},
    {"Comma", 0x33},          {"Period", 0x34},      {"Slash", 0x35},
    {"NumpadMultiply", 0x37}, {"Space", 0x39},       {"Numpad7", 0x47},
    {"Numpad8", 0x48},        {"Numpad9", 0x49},     {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},        {"Numpad5", 0x4C},     {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},      {"Numpad1", 0x4F},     {"Numpad2", 0x50},
    {"Numpad3", 0x51},        {"Numpad0", 0x52},     {"NumpadDecimal", 0x53},
}};

// One row of the table keyFromBrowser tries first. Where Shift makes no difference, `shifted`
// simply repeats `key`; it must still be filled in, since it is what a shifted press returns.
struct NamedKey {
  std::string_view name;
  Key key;
  Key shifted;
};

// Keys without a character, by KeyboardEvent.key; shifted F-keys are F11 to F22 of the PC
// (scan codes 84-93, 135, 136), Shift-Tab is the back-tab.
constexpr std::array<NamedKey, 26> kNamedKeys = {{
    {"Enter", keys::kEnter, keys::kEnter},
    {"Escape", keys::kEscape, keys::kEscape},
    {"Backspace", keys::kBackspace, keys::kBackspace},
    {"Tab", keys::kTab, Key{0, 0x0F}},
    {"ArrowLeft", keys::kLeft, keys::kLeft},
    {"ArrowRight", keys::kRight, keys::kRight},
    {"ArrowUp", keys::kUp, keys::kUp},
    {"ArrowDown", keys::kDown, keys::kDown},
    {"Home", keys::kHome, keys::kHome},
    {"End", keys::kEnd, keys::kEnd},
    {"PageUp", keys::kPageUp, keys::kPageUp},
    {"PageDown", keys::kPageDown, keys::kPageDown},
    {"Insert", keys::kInsert, keys::kInsert},
    {"Delete", keys::kDelete, keys::kDelete},
    {"F1", keys::function(1), Key{0, 84}},
    {"F2", keys::function(2), Key{0, 85}},
    {"F3", keys::function(3), Key{0, 86}},
    {"F4", keys::function(4), Key{0, 87}},
    {"F5", keys::function(5), Key{0, 88}},
    {"F6", keys::function(6), Key{0, 89}},
    {"F7", keys::function(7), Key{0, 90}},
    {"F8", keys::function(8), Key{0, 91}},
    {"F9", keys::function(9), Key{0, 92}},
    {"F10", keys::function(10), Key{0, 93}},
    {"F11", keys::function(11), Key{0, 135}},
    {"F12", keys::function(12), Key{0, 136}},
}};

}  // namespace

// Takes the length from the first byte, insists that the text is exactly that long, then gathers
// the bits. "é" is C3 A9: 0x03 shifted left by six, with 0x29 added, gives 0xE9. A name such as
// "Shift" starts with a one-byte character but is five bytes long, so it gives nothing;
// keyFromBrowser relies on that to drop modifiers.
std::optional<char32_t> singleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t character = 0;
  // The high bits of the first byte tell the length; each mask keeps the bits that belong to the
  // character: five, four or three of them for two, three or four bytes.
  if (lead < 0x80) {
    length = 1;
    character = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    character = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    character = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    character = lead & 0x07;
  } else {
    // A continuation byte (0x80 to 0xBF) or 0xF8 and above cannot start a character.
    return std::nullopt;
  }
  // This also keeps the loop below within the text, since it runs up to `length`.
  if (text.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    // Each later byte must be of the form 10xxxxxx and adds its low six bits.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    character = (character << 6) | (next & 0x3F);
  }
  return character;
}

// The comparison is exact and case-sensitive. An unknown or empty name gives 0, which the key then
// carries as its scan code.
std::uint8_t scanCodeOfPhysicalKey(std::string_view code) {
  for (const PhysicalKey& physical : kPhysicalKeys) {
    if (physical.code == code) return physical.scan;
  }
  return 0;
}

// Names come first, then single characters. The keypad needs no case of its own: "7" from Numpad7
// becomes character 0x37 with scan code 0x47, while the same key reported as "Home" matches the
// named row.
std::optional<Key> keyFromBrowser(const BrowserKey& event) {
  for (const NamedKey& named : kNamedKeys) {
    // Shift matters only here; for a typed character the browser has already applied it, giving
    // "A" rather than "a".
    if (named.name == event.key) return event.shift ? named.shifted : named.key;
  }
  const std::optional<char32_t> character = singleCharacter(event.key);
  // Modifiers alone and dead keys end here, as their names are longer than one character and are
  // not in the table.
  if (!character) return std::nullopt;
  // A character code page 437 has no glyph for is still a key: one without a character.
  const std::optional<std::uint8_t> byte = render::cp437Byte(*character);
  // The two halves come from different strings: the character from what was typed, the scan code
  // from the key's position. "a" on KeyA gives 0x61 and 0x1E.
  return Key{byte.value_or(0), scanCodeOfPhysicalKey(event.code)};
}

}  // namespace zorbley::web
