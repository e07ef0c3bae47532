// SPDX-License-Identifier: GPL-2.0-or-later
// The console's key events as PC keys: what a PC's keyboard gives for the same keys (code page
// 437 characters, the BIOS's scan codes for keys without a character).
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorbley::windows {
namespace {

constexpr std::uint32_t kCtrl = kLeftCtrl;
// Windows reports AltGr as right Alt together with left Ctrl, so a test for Ctrl alone would take
// AltGr for a Ctrl combination.
constexpr std::uint32_t kAltGr = kRightAlt | kLeftCtrl;

// A single press; character 0 stands for a key event that carries no character.
ConsoleKeyEvent down(std::uint16_t virtualKey, std::uint16_t scan, char16_t character,
                     std::uint32_t state = 0) {
  return ConsoleKeyEvent{true, 1, virtualKey, scan, character, state};
}

// A Key is the code page 437 character followed by the scan code. When the character is 0, the
// scan code alone tells the keys apart, so arrows and function keys depend on it.
TEST(ConsoleKeys, EachKeyGivesThePcKey) {
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
    Key key;
  };
  // F1 to F10 keep their scan code when plain, but Shift, Ctrl and Alt move them to ranges
  // starting at 84, 94 and 104. F11 and F12 have a separate run: 133 and 134 plain, up to 140 for
  // Alt+F12. Alt+A loses the character its event carries, while AltGr+Q keeps it. A character with
  // no code page equivalent becomes 0 but its scan code survives, as with the euro sign. The
  // smiling face gives 0 rather than 1, which would read as Ctrl+A.
  const Case cases[] = {
      {"a", down('A', 0x1E, u'a'), {97, 0x1E}},
      {"Shift+A", down('A', 0x1E, u'A', kShift), {65, 0x1E}},
      {"7 on the keypad with Num Lock", down(0x67, 0x47, u'7', kNumLock), {55, 0x47}},
      {"Esc, with its character", down(0x1B, 0x01, 27), {27, 0x01}},
      {"Esc, without (wine's console)", down(0x1B, 0x01, 0), {27, 0x01}},
      {"Enter", down(0x0D, 0x1C, 13), {13, 0x1C}},
      {"Enter on the keypad", down(0x0D, 0x1C, 13, kEnhancedKey), {13, 0x1C}},
      {"Backspace", down(0x08, 0x0E, 8), {8, 0x0E}},
      {"Tab", down(0x09, 0x0F, 9), {9, 0x0F}},
      {"Shift+Tab", down(0x09, 0x0F, 9, kShift), {0, 0x0F}},
      {"Up", down(0x26, 0x48, 0, kEnhancedKey), {0, 72}},
      {"8 on the keypad without Num Lock", down(0x26, 0x48, 0), {0, 72}},
      {"Home", down(0x24, 0x47, 0, kEnhancedKey), {0, 71}},
      {"Page Down", down(0x22, 0x51, 0, kEnhancedKey), {0, 81}},
      {"the keypad's point without Num Lock", down(0x2E, 0x53, 0), {0, 83}},
      {"Insert", down(0x2D, 0x52, 0, kEnhancedKey), {0, 82}},
      {"F1", down(0x70, 0x3B, 0), {0, 59}},
      {"F10", down(0x79, 0x44, 0), {0, 68}},
      {"F11", down(0x7A, 0x57, 0), {0, 133}},
      {"F12", down(0x7B, 0x58, 0), {0, 134}},
      {"Shift+F1", down(0x70, 0x3B, 0, kShift), {0, 84}},
      {"Ctrl+F1", down(0x70, 0x3B, 0, kCtrl), {0, 94}},
      {"Alt+F1", down(0x70, 0x3B, 0, kLeftAlt), {0, 104}},
      {"Shift+F12", down(0x7B, 0x58, 0, kShift), {0, 136}},
      {"Ctrl+F11", down(0x7A, 0x57, 0, kCtrl), {0, 137}},
      {"Alt+F12", down(0x7B, 0x58, 0, kLeftAlt), {0, 140}},
      {"Ctrl+A", down('A', 0x1E, 1, kCtrl), {1, 0x1E}},
      {"Alt+A", down('A', 0x1E, u'a', kLeftAlt), {0, 0x1E}},
      {"AltGr+Q on a German layout", down('Q', 0x10, u'@', kAltGr), {64, 0x10}},
      {"e acute", down(0, 0, u'\u00E9'), {130, 0}},
      {"pound sign", down(0, 0, u'\u00A3'), {156, 0}},
      {"Greek beta for the sharp s", down(0, 0, u'\u03B2'), {225, 0}},
      {"euro sign, not in the code page", down(0, 0x12, u'\u20AC', kAltGr), {0, 0x12}},
      {"smiling face, a control code's picture", down(0, 0, u'\u263A'), {0, 0}},
  };
  for (const Case& c : cases) {
    // A new translator for each case, since one remembers the first half of a UTF-16 pair between
    // calls.
    KeyTranslator translator;
    const TranslatedKeys got = translator.translate(c.event);
    EXPECT_FALSE(got.interrupt) << c.what;
    // Comparing the whole vector also catches a key given twice.
    EXPECT_EQ(got.keys, std::vector<Key>{c.key}) << c.what;
  }
}

TEST(ConsoleKeys, ReleasesShiftKeysAndCtrlZGiveNothing) {
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
  };
  // The release carries the same character as its press, so without the check on the press flag
  // each key would come twice. Ctrl+Z has character 26 and would otherwise pass like Ctrl+A, which
  // gives 1.
  const Case cases[] = {
      {"a released", ConsoleKeyEvent{false, 1, 'A', 0x1E, u'a', 0}},
      {"Shift alone", down(0x10, 0x2A, 0, kShift)},
      {"Ctrl alone", down(0x11, 0x1D, 0, kCtrl)},
      {"Alt alone", down(0x12, 0x38, 0, kLeftAlt)},
      {"Caps Lock", down(0x14, 0x3A, 0)},
      {"Ctrl+Z: nothing to suspend", down('Z', 0x2C, 26, kCtrl)},
  };
  for (const Case& c : cases) {
    KeyTranslator translator;
    const TranslatedKeys got = translator.translate(c.event);
    EXPECT_TRUE(got.keys.empty()) << c.what;
    EXPECT_FALSE(got.interrupt) << c.what;
  }
}

TEST(ConsoleKeys, CtrlCAndCtrlBreakInterrupt) {
  // Either Ctrl key counts, and the third and fourth events have character 0, so the virtual key
  // and the Ctrl state must decide, not character 3.
  const ConsoleKeyEvent cases[] = {
      down('C', 0x2E, 3, kCtrl), down('C', 0x2E, 3, kRightCtrl),
      down('C', 0x2E, 0, kCtrl),                  // a console that gives no character with Ctrl
      down(0x03, 0x46, 0, kCtrl | kEnhancedKey),  // Ctrl+Break
  };
  for (const ConsoleKeyEvent& event : cases) {
    KeyTranslator translator;
    EXPECT_TRUE(translator.translate(event).interrupt) << event.virtualKey;
  }
  // AltGr with C types the layout's character.
  KeyTranslator translator;
  // The same C key with left Ctrl set, yet no interrupt: the right Alt in the state makes the
  // difference. The c with cedilla is 135 in code page 437.
  const TranslatedKeys altGr = translator.translate(down('C', 0x2E, u'\u00E7', kAltGr));
  EXPECT_FALSE(altGr.interrupt);
  EXPECT_EQ(altGr.keys, (std::vector<Key>{Key{135, 0x2E}}));
}

// One translator serves the whole test, so the order of the calls below matters.
TEST(ConsoleKeys, AHeldKeyRepeatsAndACharacterBeyondUtf16sPlaneIsOneKey) {
  KeyTranslator translator;
  ConsoleKeyEvent held = down('X', 0x2D, u'x');
  held.repeat = 3;
  // A single event with a repeat count of 3 yields three equal keys.
  EXPECT_EQ(translator.translate(held).keys,
            (std::vector<Key>{{120, 0x2D}, {120, 0x2D}, {120, 0x2D}}));
  // U+1F600 comes as two events, one for each half of its UTF-16 form.
  EXPECT_TRUE(translator.translate(down(0, 0, 0xD83D)).keys.empty());
  // The first half gave no key but was kept; the second completes it: 0x10000 + 0x3D * 0x400 +
  // 0x200 = 0x1F600. The code page lacks it, so the one key has character 0.
  EXPECT_EQ(translator.translate(down(0, 0, 0xDE00)).keys, (std::vector<Key>{Key{0, 0}}));
  // A second half alone is nothing.
  EXPECT_TRUE(translator.translate(down(0, 0, 0xDE00)).keys.empty());
  // A stray half must leave nothing behind that would spoil the next ordinary key.
  EXPECT_EQ(translator.translate(down('B', 0x30, u'b')).keys, (std::vector<Key>{Key{98, 0x30}}));
}

}  // namespace
}  // namespace zorbley::windows
