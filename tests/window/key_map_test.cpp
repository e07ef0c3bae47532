// SPDX-License-Identifier: GPL-2.0-or-later
// SDL key and text events as the game's keys.
#include "platform/window/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The X key symbols' numbers, only (X11/X.h would bring macros that clash with GoogleTest's).
#include <X11/keysym.h>

namespace zorbley::window {
namespace {

// One key-down as SDL reports it, with the text event that may follow. A row lists its members in
// order and may stop early, so a row that needs `repeat` spells out the modifiers and a null text
// before it.
struct Press {
  SDL_Scancode scancode;
  SDL_Keycode sym;
  Uint16 mod = KMOD_NONE;
  const char* text = nullptr;  // the text event that follows, if any
  bool repeat = false;
};

// One row of the table: the presses go in, and the keys and the command must come out. An empty
// `keys` is a check too: nothing may be typed.
struct KeyCase {
  const char* name;
  std::vector<Press> presses;
  std::vector<Key> keys;
  // Compared with the last command other than None, so a row that leaves it at None checks that no
  // press gave a command.
  KeyCommand command = KeyCommand::None;
  RightAlt rightAlt = RightAlt::AltGr;  // what the layout makes the right Alt key
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing row is printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyMapTest : public ::testing::TestWithParam<KeyCase> {};

// Each row gets a translator of its own, so no remembered key or modifier leaks from one row into
// the next.
TEST_P(KeyMapTest, GivesThePcKeys) {
  const KeyCase& c = GetParam();
  KeyTranslator translator;
  // Set before the first press, since it decides what KMOD_RALT means: right Alt+X is 'x' with
  // AltGr, but scan code 0x2D without a character with Alt.
  translator.setRightAlt(c.rightAlt);
  std::vector<Key> keys;
  KeyCommand command = KeyCommand::None;
  // Keys can come from the key-down or from its text, so both results are gathered in one list.
  // For the letter "a" the text gives the character while 0x1E can only come from the key-down
  // before it, as text() is passed nothing but the string.
  const auto take = [&](const Translated& t) {
    keys.insert(keys.end(), t.keys.begin(), t.keys.end());
    // A None must not wipe out an earlier command: the Alt+P row sends the text "p" after the
    // key-down, and the toggle has to survive both calls.
    if (t.command != KeyCommand::None) command = t.command;
  };
  for (const Press& press : c.presses) {
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.state = SDL_PRESSED;
    event.repeat = press.repeat ? 1 : 0;
    event.keysym.scancode = press.scancode;
    event.keysym.sym = press.sym;
    event.keysym.mod = press.mod;
    take(translator.keyDown(event));
    // The text goes in straight after its own key-down and before the next press, because it takes
    // its scan code from that key.
    if (press.text != nullptr) take(translator.text(press.text));
  }
  // An assertion, not an expectation: the loop below indexes both lists by the same number.
  ASSERT_EQ(keys.size(), c.keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].code, c.keys[i].code) << "key " << i;
    EXPECT_EQ(keys[i].scan, c.keys[i].scan) << "key " << i;
  }
  EXPECT_EQ(command, c.command);
}

// Num Lock must change nothing but the keypad: the rows for "a" and the keypad's Enter give their
// usual keys with it on, while keypad 7 becomes '7' with scan code 0x47 instead of Home.
const Uint16 kNum = KMOD_NUM;

// Keys are {character, scan code}; character 0 marks a key without one, such as left arrow {0,
// 75}. Ctrl turns a letter into its place in the alphabet: W is the 23rd, hence {23, 0x11}. When
// one text holds several characters, the first takes the pressed key's scan code and the rest take
// 0: "bü" on B gives {'b', 0x30} and {129, 0}. In the malformed text, 0xC3 is not followed by a
// continuation byte, so it becomes a key without a character and "(" and "z" are still typed.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapTest,
    ::testing::Values(
        KeyCase{"letter", {{SDL_SCANCODE_A, SDLK_a, kNum, "a"}}, {{'a', 0x1E}}},
        KeyCase{"capital", {{SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A"}}, {{'A', 0x1E}}},
        KeyCase{"digit", {{SDL_SCANCODE_7, SDLK_7, 0, "7"}}, {{'7', 0x08}}},
        KeyCase{"space", {{SDL_SCANCODE_SPACE, SDLK_SPACE, 0, " "}}, {{' ', 0x39}}},
        KeyCase{"enter", {{SDL_SCANCODE_RETURN, SDLK_RETURN}}, {keys::kEnter}},
        KeyCase{"keypad enter", {{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNum}}, {keys::kEnter}},
        KeyCase{"escape", {{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}}, {keys::kEscape}},
        KeyCase{"backspace", {{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}}, {keys::kBackspace}},
        KeyCase{"tab", {{SDL_SCANCODE_TAB, SDLK_TAB}}, {keys::kTab}},
        KeyCase{"left arrow", {{SDL_SCANCODE_LEFT, SDLK_LEFT}}, {{0, 75}}},
        KeyCase{"arrows and the block above them",
                {{SDL_SCANCODE_UP, SDLK_UP},
                 {SDL_SCANCODE_DOWN, SDLK_DOWN},
                 {SDL_SCANCODE_RIGHT, SDLK_RIGHT},
                 {SDL_SCANCODE_HOME, SDLK_HOME},
                 {SDL_SCANCODE_END, SDLK_END},
                 {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP},
                 {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
                 {SDL_SCANCODE_INSERT, SDLK_INSERT},
                 {SDL_SCANCODE_DELETE, SDLK_DELETE}},
                {{0, 72}, {0, 80}, {0, 77}, {0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}}},
        KeyCase{"function keys",
                {{SDL_SCANCODE_F1, SDLK_F1},
                 {SDL_SCANCODE_F10, SDLK_F10},
                 {SDL_SCANCODE_F12, SDLK_F12}},
                {{0, 59}, {0, 68}, {0, 134}}},
        KeyCase{"F11 toggles full screen only",
                {{SDL_SCANCODE_F11, SDLK_F11}},
                {},
                KeyCommand::ToggleFullScreen},
        KeyCase{"F11 held down toggles once", {{SDL_SCANCODE_F11, SDLK_F11, 0, nullptr, true}}, {}},
        KeyCase{"Alt+Enter toggles full screen only",
                {{SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT}},
                {},
                KeyCommand::ToggleFullScreen},
        KeyCase{"Alt+P toggles the pixel shape only",
                {{SDL_SCANCODE_P, SDLK_p, KMOD_LALT, "p"}},
                {},
                KeyCommand::ToggleSquarePixels},
        KeyCase{"Alt+F4 closes the window",
                {{SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT}},
                {},
                KeyCommand::Close},
        KeyCase{"F4 alone is a function key", {{SDL_SCANCODE_F4, SDLK_F4}}, {{0, 62}}},
        KeyCase{
            "Ctrl-C interrupts", {{SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL}}, {}, KeyCommand::Interrupt},
        KeyCase{"Ctrl with a letter",
                {{SDL_SCANCODE_A, SDLK_a, KMOD_RCTRL}, {SDL_SCANCODE_W, SDLK_w, KMOD_LCTRL}},
                {{1, 0x1E}, {23, 0x11}}},
        KeyCase{"Ctrl-Z is dropped", {{SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL}}, {}},
        KeyCase{"Ctrl with a digit types nothing", {{SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, "1"}}, {}},
        KeyCase{"Alt with a letter", {{SDL_SCANCODE_X, SDLK_x, KMOD_LALT, "x"}}, {{0, 0x2D}}},
        KeyCase{
            "AltGr types its character", {{SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@"}}, {{'@', 0x10}}},
        KeyCase{"AltGr on a key without a third level types the key",
                {{SDL_SCANCODE_X, SDLK_x, KMOD_RALT, "x"}},
                {{'x', 0x2D}}},
        // A layout without a third level (US): the right Alt is Alt, as the left one.
        KeyCase{"right Alt with a letter where it is no AltGr",
                {{SDL_SCANCODE_X, SDLK_x, KMOD_RALT, "x"}},
                {{0, 0x2D}},
                KeyCommand::None,
                RightAlt::Alt},
        KeyCase{"right Alt+P toggles the pixel shape where it is no AltGr",
                {{SDL_SCANCODE_P, SDLK_p, KMOD_RALT, "p"}},
                {},
                KeyCommand::ToggleSquarePixels,
                RightAlt::Alt},
        KeyCase{"right Alt+Enter toggles full screen where it is no AltGr",
                {{SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT}},
                {},
                KeyCommand::ToggleFullScreen,
                RightAlt::Alt},
        KeyCase{"accented letter of the code page",
                {{SDL_SCANCODE_2, SDLK_2, 0, "\xC3\xA9"}},
                {{130, 0x03}}},
        KeyCase{"pound sign", {{SDL_SCANCODE_3, SDLK_3, KMOD_LSHIFT, "\xC2\xA3"}}, {{156, 0x04}}},
        // Characters code page 437 lacks are keys without a character, never lost.
        KeyCase{"character the code page lacks",
                {{SDL_SCANCODE_E, SDLK_e, KMOD_RALT, "\xE2\x82\xAC"}},
                {{0, 0x12}}},
        KeyCase{"a name with a letter the code page lacks",
                {{SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT, "S"},
                 {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, "\xC3\xB8"},
                 {SDL_SCANCODE_R, SDLK_r, 0, "r"}},
                {{'S', 0x1F}, {0, 0x27}, {'r', 0x13}}},
        KeyCase{"keypad without Num Lock",
                {{SDL_SCANCODE_KP_7, SDLK_KP_7}, {SDL_SCANCODE_KP_4, SDLK_KP_4}},
                {keys::kHome, keys::kLeft}},
        KeyCase{"keypad with Num Lock", {{SDL_SCANCODE_KP_7, SDLK_KP_7, kNum, "7"}}, {{'7', 0x47}}},
        KeyCase{"text of an input method",
                {{SDL_SCANCODE_B, SDLK_b, 0, "b\xC3\xBC"}},
                {{'b', 0x30}, {129, 0}}},
        KeyCase{
            "text with no key before it", {{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, "Q"}}, {{'Q', 0}}},
        KeyCase{"malformed text",
                {{SDL_SCANCODE_A, SDLK_a, 0, "\xC3(z"}},
                {{0, 0x1E}, {'(', 0}, {'z', 0}}}));

// The symbol a layout gives its right Alt key: Alt_R where it has no third level (us), or
// ISO_Level3_Shift (de, fr); Mode_switch in older layouts; Multi_key where it is made Compose.
TEST(RightAlt, FromTheSymbolOfTheLayout) {
  // Just the Alt and Meta symbols mean Alt here. The others, even no symbol at all, give AltGr,
  // under which the key still types its character.
  const struct {
    // The type behind X's KeySym, written out so that Xlib's own header is not needed.
    unsigned long keysym;
    RightAlt meaning;
  } cases[] = {{XK_Alt_R, RightAlt::Alt},         {XK_Meta_R, RightAlt::Alt},
               {XK_Alt_L, RightAlt::Alt},         {XK_ISO_Level3_Shift, RightAlt::AltGr},
               {XK_Mode_switch, RightAlt::AltGr}, {XK_Multi_key, RightAlt::AltGr},
               {XK_Super_R, RightAlt::AltGr},     {0 /* NoSymbol */, RightAlt::AltGr}};
  for (const auto& c : cases) {
    // Hexadecimal in the message, as the key symbols are listed in X's headers.
    EXPECT_EQ(rightAltOf(c.keysym), c.meaning) << std::hex << c.keysym;
  }
}

// Zero stands for "no PC scan code". The last line is the counterpart: the extra key beside the
// left Shift on ISO keyboards does have one, 0x56.
TEST(PcScanCode, KeysWithoutOne) {
  EXPECT_EQ(pcScanCode(SDL_SCANCODE_LGUI), 0);
  EXPECT_EQ(pcScanCode(SDL_SCANCODE_VOLUMEUP), 0);
  EXPECT_EQ(pcScanCode(SDL_SCANCODE_NONUSBACKSLASH), 0x56);
}

}  // namespace
}  // namespace zorbley::window
