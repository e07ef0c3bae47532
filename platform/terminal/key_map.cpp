// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal/key_map.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/terminal/cp437.h"

namespace zorbley::terminal {

namespace {

// Turns what a terminal sends for a key into the PC character code and scan code the game takes.
// Single characters go through translateCharacter, which tries the control table, then the
// Ctrl-letter range, then the code page 437 byte, with scan codes looked up in the US layout rows.
// Special keys arrive as byte strings: one table pairs them with keys by terminfo name, two more
// hold literal strings, and decoderSequences joins those two with the caller's strings in order of
// precedence. The tables are constant, so the functions share no changing state and may be called
// in any order.
struct ScanRow {
  std::uint8_t scan;
  // The search takes either character as a match, so 'a' and 'A' both give 0x1E and the shift
  // state is not reported. The space bar's row holds one character.
  std::string_view characters;  // unshifted and shifted
};

// No character stands in two rows, so the order of rows does not affect a lookup. The array size
// must follow the number of rows: too small fails to compile, too large adds rows with no
// characters, which match nothing.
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

// The terminfo names of the special keys.
constexpr std::array<KeyCapability, 46> kKeyCapabilities = {{
    {"kcuu1", keys::kUp},         {"kcud1", keys::kDown},       {"kcub1", keys::kLeft},
    {"kcuf1", keys::kRight},      {"khome", keys::kHome},       {"kend", keys::kEnd},
    {"kich1", keys::kInsert},     {"kdch1", keys::kDelete},     {"kpp", keys::kPageUp},
    {"knp", keys::kPageDown},     {"ka1", keys::kHome},         {"ka3", keys::kPageUp},
    {"kc1", keys::kEnd},          {"kc3", keys::kPageDown},     {"kbs", keys::kBackspace},
    {"kent", keys::kEnter},       {"kcbt", Key{0, 0x0F}},       {"kb2", Key{0, 76}},
    {"kf1", keys::function(1)},   {"kf2", keys::function(2)},   {"kf3", keys::function(3)},
    {"kf4", keys::function(4)},   {"kf5", keys::function(5)},   {"kf6", keys::function(6)},
    {"kf7", keys::function(7)},   {"kf8", keys::function(8)},   {"kf9", keys::function(9)},
    {"kf10", keys::function(10)}, {"kf11", keys::function(11)}, {"kf12", keys::function(12)},
    {"kf13", Key{0, 84}},         {"kf14", Key{0, 85}},         {"kf15", Key{0, 86}},
    {"kf16", Key{0, 87}},         {"kf17", Key{0, 88}},         {"kf18", Key{0, 89}},
    {"kf19", Key{0, 90}},         {"kf20", Key{0, 91}},         {"kf21", Key{0, 92}},
    {"kf22", Key{0, 93}},         {"kf23", Key{0, 135}},        {"kf24", Key{0, 136}},
    {"kLFT", keys::kLeft},        {"kRIT", keys::kRight},       {"kHOM", keys::kHome},
    {"kEND", keys::kEnd},
}};

struct XtermKey {
  // Views a string literal. The hex escape of Esc ends at the '[' or 'O' after it; a hex digit
  // placed directly behind \x1b would be read as part of the escape.
  std::string_view bytes;
  Key key;
};

// One key may stand here under several strings, as Home does under six, but no string is the
// beginning of another: "\x1b[A" (Up) and "\x1b[[A" (F1) already differ at the third byte.
constexpr std::array<XtermKey, 41> kXtermKeys = {{
    {"\x1b[A", keys::kUp},
    {"\x1b[B", keys::kDown},
    {"\x1b[C", keys::kRight},
    {"\x1b[D", keys::kLeft},
    {"\x1bOA", keys::kUp},
    {"\x1bOB", keys::kDown},
    {"\x1bOC", keys::kRight},
    {"\x1bOD", keys::kLeft},
    {"\x1b[H", keys::kHome},
    {"\x1b[F", keys::kEnd},
    {"\x1bOH", keys::kHome},
    {"\x1bOF", keys::kEnd},
    {"\x1b[1~", keys::kHome},
    {"\x1b[4~", keys::kEnd},
    {"\x1b[7~", keys::kHome},
    {"\x1b[8~", keys::kEnd},
    {"\x1b[2~", keys::kInsert},
    {"\x1b[3~", keys::kDelete},
    {"\x1b[5~", keys::kPageUp},
    {"\x1b[6~", keys::kPageDown},
    {"\x1bOP", keys::function(1)},
    {"\x1bOQ", keys::function(2)},
    {"\x1bOR", keys::function(3)},
    {"\x1bOS", keys::function(4)},
    {"\x1b[11~", keys::function(1)},
    {"\x1b[12~", keys::function(2)},
    {"\x1b[13~", keys::function(3)},
    {"\x1b[14~", keys::function(4)},
    {"\x1b[15~", keys::function(5)},
    {"\x1b[17~", keys::function(6)},
    {"\x1b[18~", keys::function(7)},
    {"\x1b[19~", keys::function(8)},
    {"\x1b[20~", keys::function(9)},
    {"\x1b[21~", keys::function(10)},
    {"\x1b[23~", keys::function(11)},
    {"\x1b[24~", keys::function(12)},
    {"\x1b[[A", keys::function(1)},
    {"\x1b[[B", keys::function(2)},
    {"\x1b[[C", keys::function(3)},
    {"\x1b[[D", keys::function(4)},
    {"\x1b[[E", keys::function(5)},
}};

// The keypad in application mode: Esc O and a letter. The Linux console and the VT220 send
// the key in the place of the PC's + as "l" (their keypad's comma).
constexpr std::array<XtermKey, 17> kKeypadKeys = {{
    {"\x1bOp", Key{'0', 0x52}},
    {"\x1bOq", Key{'1', 0x4F}},
    {"\x1bOr", Key{'2', 0x50}},
    {"\x1bOs", Key{'3', 0x51}},
    {"\x1bOt", Key{'4', 0x4B}},
    {"\x1bOu", Key{'5', 0x4C}},
    {"\x1bOv", Key{'6', 0x4D}},
    {"\x1bOw", Key{'7', 0x47}},
    {"\x1bOx", Key{'8', 0x48}},
    {"\x1bOy", Key{'9', 0x49}},
    {"\x1bOn", Key{'.', 0x53}},
    {"\x1bOk", Key{'+', 0x4E}},
    {"\x1bOl", Key{'+', 0x4E}},
    {"\x1bOm", Key{'-', 0x4A}},
    {"\x1bOj", Key{'*', 0x37}},
    {"\x1bOo", Key{'/', 0x35}},
    {"\x1bOM", keys::kEnter},
}};

// Control characters with a key of their own; Ctrl with a letter gives 1-26 otherwise.
struct ControlKey {
  char32_t character;
  // The complete result, returned as it stands, so an entry can choose an action other than
  // Deliver; the key then stays empty.
  TranslatedKey meaning;
};

// Entries from 1 to 26 override the Ctrl-letter rule. Without the one for 8, Backspace would come
// out as Ctrl-H, Key{8, 0x23}; without the one for 3, Ctrl-C would be delivered as a key and not
// interrupt.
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

// A linear search of the rows. 0 can stand for "none" because no row uses it as a scan code; a NUL
// character also gives 0, since the views leave out the literals' terminators.
std::uint8_t scanCodeOf(char c) {
  for (const ScanRow& row : kScanRows) {
    if (row.characters.find(c) != std::string_view::npos) return row.scan;
  }
  return 0;
}

TranslatedKey translateCharacter(char32_t character) {
  // Must run before the range test below, which would also accept 3, 8, 9, 10, 13 and 26.
  for (const ControlKey& control : kControlKeys) {
    if (control.character == character) return control.meaning;
  }
  if (character == 31) return {KeyAction::Deliver, Key{31, 0x0C}};
  // Ctrl with a letter keeps the control code as its character and takes the scan code of the
  // letter's key: 1 becomes 'a', so the result is Key{1, 0x1E}.
  if (character >= 1 && character <= 26) {
    const char letter = static_cast<char>('a' + character - 1);
    return {KeyAction::Deliver, Key{static_cast<std::uint8_t>(character), scanCodeOf(letter)}};
  }
  // The C1 controls, 0x80 to 0x9F, give the default result, whose action is Ignore.
  if (character < 32 || (character >= 0x80 && character < 0xA0)) return {};
  const std::optional<std::uint8_t> byte = byteOf(character);
  // A letter code page 437 has no glyph for is still a key: one without a character.
  if (!byte) return {KeyAction::Deliver, Key{0, 0}};
  // Only the ASCII half of the code page is looked up in the US layout. A byte from 128 up, such
  // as 0x82 for é, is delivered with scan code 0.
  const std::uint8_t scan = *byte < 128 ? scanCodeOf(static_cast<char>(*byte)) : 0;
  return {KeyAction::Deliver, Key{*byte, scan}};
}

std::span<const KeyCapability> keyCapabilities() { return kKeyCapabilities; }

namespace {
// Copies each view into a string of its own and keeps the table's order. The size is a template
// parameter because the two tables differ in length.
template <std::size_t N>
std::vector<KeySequence> sequencesOf(const std::array<XtermKey, N>& table) {
  std::vector<KeySequence> sequences;
  sequences.reserve(table.size());
  for (const XtermKey& known : table) sequences.push_back({std::string(known.bytes), known.key});
  return sequences;
}
}  // namespace

std::vector<KeySequence> keypadSequences() { return sequencesOf(kKeypadKeys); }

std::vector<KeySequence> xtermKeySequences() { return sequencesOf(kXtermKeys); }

// Order is the precedence here, and duplicates are kept. If the terminal names "\x1bOw" as ka1
// (Home), the keypad's entry for '7' still stands ahead of it. `terminals` is taken by value, so
// its strings can be moved out without touching a caller's copy.
std::vector<KeySequence> decoderSequences(std::vector<KeySequence> terminals) {
  std::vector<KeySequence> sequences = keypadSequences();
  for (KeySequence& sequence : terminals) sequences.push_back(std::move(sequence));
  for (KeySequence& sequence : xtermKeySequences()) sequences.push_back(std::move(sequence));
  return sequences;
}

}  // namespace zorbley::terminal
