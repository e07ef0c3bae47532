// SPDX-License-Identifier: GPL-2.0-or-later
// The line editor and the number and text readers of the line entry.
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace zorbley {
namespace {

using namespace std::string_literals;

// Checks the line entry in three parts: the reader that takes a number from the start of a typed
// line, the reader that takes a text item, and the editor that turns key presses into a line and
// its echo. The readers and most editor cases are table driven: a struct pairs an input with the
// expected result, and one parameterised test body runs over the table. Editor cases go through a
// helper that plays a key list into a fresh editor, so no state passes from one case to the next.
// The length limit has a test of its own, because its steps build on one another.
struct NumberCase {
  std::string line;
  double value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << "‹" << c.line << "›"; }

class ReadNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsTheNumberAtTheStart) {
  const NumberCase& c = GetParam();
  const double value = readNumber(c.line);
  // The comparison is exact, with no tolerance: the reader must give the same double as the
  // compiler does for the literal.
  EXPECT_EQ(value, c.value) << "line ‹" << c.line << "›";
  // Minus zero compares equal to zero, so the check above would let it through. The line "-0" must
  // give plus zero, and so must rejected lines such as "-" and "-1000E306".
  EXPECT_FALSE(std::signbit(value) && value == 0.0) << "minus zero from ‹" << c.line << "›";
}

// The number ends at the first character that cannot continue it, and the rest is ignored: "4 2"
// gives 4, "3.5.1" gives 3.5 and "1e2e3" gives 100. Blanks are skipped before the number but not
// after a sign, so "- 5" gives 0. D marks an exponent just as E does.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ReadNumberTest,
    ::testing::Values(NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{"  42  ", 42},
                      NumberCase{"4 2", 4}, NumberCase{"1 2", 1}, NumberCase{"-7", -7},
                      NumberCase{"+8", 8}, NumberCase{"2.5", 2.5}, NumberCase{"1e2", 100},
                      NumberCase{"1E2", 100}, NumberCase{"1D3", 1000}, NumberCase{"1d3", 1000},
                      NumberCase{"1E+2", 100}, NumberCase{"25e-1", 2.5}, NumberCase{"1,2", 1},
                      NumberCase{"12abc", 12}, NumberCase{"3.5.1", 3.5}, NumberCase{".5", 0.5},
                      NumberCase{"5.", 5}, NumberCase{"-.5", -0.5}, NumberCase{".", 0},
                      NumberCase{"-", 0}, NumberCase{"+", 0}, NumberCase{"- 5", 0},
                      NumberCase{"--5", 0}, NumberCase{"\t\n 17", 17}, NumberCase{"0", 0},
                      NumberCase{"-0", 0}, NumberCase{"007", 7}, NumberCase{"0.1", 0.1},
                      NumberCase{"123.456", 123.456}, NumberCase{"9 apples", 9},
                      NumberCase{"5-3", 5}, NumberCase{"1e2e3", 100}, NumberCase{"1e2.5", 100}));

// An "E" or "D" needs a digit after it (and after its sign); without one the whole value is 0.
INSTANTIATE_TEST_SUITE_P(OpenExponent, ReadNumberTest,
                         ::testing::Values(NumberCase{"12E", 0}, NumberCase{"12e", 0},
                                           NumberCase{"12D", 0}, NumberCase{"12E+", 0},
                                           NumberCase{"12E-", 0}, NumberCase{"12Ex", 0},
                                           NumberCase{"12E 3", 0}, NumberCase{"12 E3", 12},
                                           NumberCase{"E5", 0}, NumberCase{".E5", 0}));

// At most 18 digits, leading zeros and fraction digits counted.
INSTANTIATE_TEST_SUITE_P(DigitLimit, ReadNumberTest,
                         ::testing::Values(NumberCase{"123456789012345678", 123456789012345678.0},
                                           NumberCase{"1234567890123456789", 0},
                                           NumberCase{"-999999999999999999", -999999999999999999.0},
                                           NumberCase{"000000000000000001", 1},
                                           NumberCase{"0000000000000000001", 0},
                                           NumberCase{"123456789.012345678", 123456789.012345678},
                                           NumberCase{"123456789.0123456789", 0},
                                           NumberCase{"0.00000000000000001", 1e-17},
                                           NumberCase{"0.000000000000000001", 0}));

// The exponent of the last digit lies within -306 to 306; a long exponent does not wrap.
INSTANTIATE_TEST_SUITE_P(
    ExponentLimit, ReadNumberTest,
    ::testing::Values(
        NumberCase{"1E306", 1e306}, NumberCase{"1E307", 0}, NumberCase{"1E-306", 1e-306},
        NumberCase{"1E-307", 0}, NumberCase{"12E306", 1.2e307}, NumberCase{"1.5E-305", 1.5e-305},
        NumberCase{"1.5E-306", 0}, NumberCase{"0.1E307", 1e306}, NumberCase{"0E-400", 0},
        NumberCase{"17.5D307", 1.75e308}, NumberCase{"17.5D308", 0},
        NumberCase{"1E000000000000000000002", 100}, NumberCase{"1E99999999999999999999", 0},
        NumberCase{"1E-99999999999999999999", 0}, NumberCase{"4294967297E-4294967000", 0},
        // Within the digit rules but beyond the largest double: read as 0, never infinity.
        NumberCase{"999999999999999999E306", 0}, NumberCase{"-1000E306", 0},
        NumberCase{"179E306", 1.79e308}));

// Whole numbers in another base: a signed 16-bit pattern.
INSTANTIATE_TEST_SUITE_P(
    OtherBase, ReadNumberTest,
    ::testing::Values(NumberCase{"&H10", 16}, NumberCase{"&h10", 16}, NumberCase{"&HFF", 255},
                      NumberCase{"&Hff", 255}, NumberCase{"&H7FFF", 32767},
                      NumberCase{"&H8000", -32768}, NumberCase{"&HFFFF", -1},
                      NumberCase{"&H10000", 0}, NumberCase{"&H0000FFFF", -1}, NumberCase{"&H", 0},
                      NumberCase{"&HG", 0}, NumberCase{"&H1G", 1}, NumberCase{"&H1 2", 1},
                      NumberCase{"&B101", 5}, NumberCase{"&b101", 5}, NumberCase{"&B2", 0},
                      NumberCase{"&B1111111111111111", -1}, NumberCase{"&B10000000000000000", 0},
                      NumberCase{"&O17", 15}, NumberCase{"&o17", 15}, NumberCase{"&Q17", 15},
                      NumberCase{"&q17", 15}, NumberCase{"&17", 15}, NumberCase{"&18", 1},
                      NumberCase{"&177777", -1}, NumberCase{"&200000", 0}, NumberCase{"&O8", 0},
                      NumberCase{"&", 0}, NumberCase{"&X1", 0}, NumberCase{"  &H10", 16},
                      NumberCase{"-&H10", 0}, NumberCase{"&H-1", 0}, NumberCase{"&H1.5", 1}));

// A few values that must come out correctly rounded, not merely close.
TEST(ReadNumber, RoundsCorrectly) {
  // Neither 0.3 nor 2.675 has an exact double, so a reader that builds up the value in rounded
  // steps can land on a neighbour.
  EXPECT_EQ(readNumber("0.3"), 0.3);
  EXPECT_EQ(readNumber("2.675"), 2.675);
  // From 2^53 = 9007199254740992 upwards doubles are 2 apart, so this value lies halfway between
  // ...992 and ...994, and the even significand is the lower one.
  EXPECT_EQ(readNumber("9007199254740993"), 9007199254740992.0);  // ties to even
  // Halfway again, between ...994 and ...996, but here the even one is above. Together the two
  // lines catch a reader that rounds ties in a fixed direction.
  EXPECT_EQ(readNumber("9007199254740995"), 9007199254740996.0);
  // The largest finite double. With 16 digits after the point its last digit has exponent 308 - 16
  // = 292, well inside the exponent limit, so it must be neither refused nor turned into infinity.
  EXPECT_EQ(readNumber("1.7976931348623157E308"), 1.7976931348623157e308);
  // Three fraction digits put the last digit at exponent -300 - 3 = -303, still within the limit
  // of -306.
  EXPECT_EQ(readNumber("123456.789e-300"), 123456.789e-300);
}

struct TextCase {
  std::string line;
  std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << "‹" << c.line << "›"; }

class ReadTextItemTest : public ::testing::TestWithParam<TextCase> {};

// The strings are compared by length and content, so a zero byte inside an item does not cut the
// check short.
TEST_P(ReadTextItemTest, ReadsTheItemAtTheStart) {
  EXPECT_EQ(readTextItem(GetParam().line), GetParam().text);
}

// Leading blanks go but trailing ones stay, so "  Ann  " gives "Ann  ". A comma ends an unquoted
// item; inside quotes it is kept, and whatever follows the closing quote is dropped. A missing
// closing quote is accepted, and a quote that is not at the start is ordinary text. The s suffix
// on the last case keeps the bytes after the zero, which a plain literal would lose on conversion.
INSTANTIATE_TEST_SUITE_P(Text, ReadTextItemTest,
                         ::testing::Values(TextCase{"", ""}, TextCase{"   ", ""},
                                           TextCase{"Ann", "Ann"}, TextCase{"Ann, Lee", "Ann"},
                                           TextCase{"  Ann  ", "Ann  "}, TextCase{"\t\nAnn", "Ann"},
                                           TextCase{"\"Ann\"", "Ann"}, TextCase{"\"Ann", "Ann"},
                                           TextCase{"  \"Ann, Lee\" x", "Ann, Lee"},
                                           TextCase{"\"\"", ""}, TextCase{",Ann", ""},
                                           TextCase{"Ann \"Lee\"", "Ann \"Lee\""},
                                           TextCase{"Ann\x1D", "Ann\x1D"},
                                           TextCase{"A\0B"s, "A\0B"s}));

// Feeds keys to a fresh editor, collecting every echo.
struct Typed {
  std::string text;
  std::string echo;
  bool done;
};

Typed type(const std::vector<Key>& keyList) {
  LineEditor editor;
  std::string echo;
  // press returns the echo of that one key, so joining the results in order gives the full output.
  // The loop does not stop at Enter; KeysAfterEnterIgnored relies on later keys still reaching the
  // editor.
  for (Key key : keyList) echo += editor.press(key);
  return {editor.text(), echo, editor.done()};
}

std::vector<Key> chars(std::string_view text) {
  std::vector<Key> list;
  for (char c : text) list.push_back(keys::character(c));
  return list;
}

// Lets a case read in typing order: chars("12") + backspace + chars("3") + enter becomes one list
// of five keys. The left operand is taken by value, so the caller's list is unchanged.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The echo expected for one removed character. Escape on "Bob" must therefore give it three times,
// once for each character.
const std::string kRubOut = "\x1D \x1D";

// The name becomes part of the GoogleTest test name, so it must be unique in the table and use
// only letters, digits and underscores.
struct EditCase {
  const char* name;
  std::vector<Key> keys;
  std::string text;
  std::string echo;
  bool done;
};

class LineEditorTest : public ::testing::TestWithParam<EditCase> {};

// Text and echo are checked apart because they differ once something is rubbed out: typing 1, 2,
// backspace, 3 stores "13", while the echo still holds "12", the rub-out and "3".
TEST_P(LineEditorTest, StoresAndEchoes) {
  const EditCase& c = GetParam();
  const Typed typed = type(c.keys);
  EXPECT_EQ(typed.text, c.text);
  EXPECT_EQ(typed.echo, c.echo);
  EXPECT_EQ(typed.done, c.done);
}

// Left arrow acts as backspace, and character code 8 is enough for a backspace whatever the scan
// code. Other keys without a character store and echo one zero byte, hence the s suffix on those
// strings. Editing an empty line echoes nothing. Enter sets done without being stored or echoed,
// and from then on even backspace and Escape change nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorTest,
    ::testing::Values(EditCase{"BackspaceCorrects",
                               chars("12") + std::vector{keys::kBackspace} + chars("3") +
                                   std::vector{keys::kEnter},
                               "13", "12" + kRubOut + "3", true},
                      EditCase{"EscapeEmptiesTheLine", chars("Bob") + std::vector{keys::kEscape},
                               "", "Bob" + kRubOut + kRubOut + kRubOut, false},
                      EditCase{"EscapeThenTyping",
                               chars("Bob") + std::vector{keys::kEscape} + chars("Al"), "Al",
                               "Bob" + kRubOut + kRubOut + kRubOut + "Al", false},
                      EditCase{"EscapeOnEmpty", {keys::kEscape}, "", "", false},
                      EditCase{"BackspaceOnEmpty", {keys::kBackspace, keys::kLeft}, "", "", false},
                      EditCase{"LeftArrowRubsOut", chars("ab") + std::vector{keys::kLeft}, "a",
                               "ab" + kRubOut, false},
                      EditCase{"BackspaceScanNotNeeded", chars("ab") + std::vector{Key{8, 0}}, "a",
                               "ab" + kRubOut, false},
                      EditCase{"FunctionKeyStoresZero",
                               chars("a") + std::vector{keys::function(1)} + chars("b"), "a\0b"s,
                               "a\0b"s, false},
                      EditCase{"OtherArrowsStoreZero",
                               {keys::kRight, keys::kUp, keys::kDelete},
                               "\0\0\0"s,
                               "\0\0\0"s,
                               false},
                      EditCase{"NoConversion", chars("aB\t\n\a"), "aB\t\n\a", "aB\t\n\a", false},
                      EditCase{"EnterIsNotEchoed", {keys::kEnter}, "", "", true},
                      EditCase{"KeysAfterEnterIgnored",
                               chars("5") + std::vector{keys::kEnter} + chars("6") +
                                   std::vector{keys::kBackspace, keys::kEscape},
                               "5", "5", true}),
    [](const ::testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

TEST(LineEditor, HoldsAtMost255Bytes) {
  LineEditor editor;
  // ASSERT stops the test at the first failure, since everything below depends on the line being
  // exactly full.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(editor.press(keys::character('x')), "x");
  EXPECT_EQ(editor.press(keys::character('y')), "");
  // A function key would store a zero byte, so it needs room just as a character does and is
  // refused on a full line.
  EXPECT_EQ(editor.press(keys::function(2)), "");
  EXPECT_EQ(editor.text(), std::string(255, 'x'));
  // The editing keys still work on a full line.
  EXPECT_EQ(editor.press(keys::kBackspace), kRubOut);
  // The backspace freed one place: the first z takes it, and the second is refused because the
  // line is back at 255.
  EXPECT_EQ(editor.press(keys::character('z')), "z");
  EXPECT_EQ(editor.press(keys::character('z')), "");
  EXPECT_EQ(editor.text(), std::string(254, 'x') + "z");
  // Escape returns the rub-outs of the whole line in one string, here 255 times 3 = 765 bytes, so
  // an echo can be much longer than the line limit.
  std::string allRubOuts;
  for (int i = 0; i < 255; ++i) allRubOuts += kRubOut;
  EXPECT_EQ(editor.press(keys::kEscape), allRubOuts);
  EXPECT_EQ(editor.text(), "");
  EXPECT_EQ(editor.press(keys::kEnter), "");
  // Having been full and then emptied, the editor still accepts Enter and finishes with an empty
  // line.
  EXPECT_TRUE(editor.done());
}

}  // namespace
}  // namespace zorbley
