// SPDX-License-Identifier: GPL-2.0-or-later
// The plain number form and the picture form, character by character.
#include "console/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/console.h"

namespace zorbley {
namespace {

// One row feeds two tests: the text expected from formatNumber, and the text expected from
// numberText, which is derived by removing the last character. A new row must therefore end in a
// blank.
struct PlainCase {
  double value;
  const char* plain;
};

// The first character is a blank or the minus sign, and negative zero counts as zero without a
// sign. At most 16 significant digits appear, and a zero before the point is dropped. The rows fix
// where the exponent form starts: 1e15 has 16 integer digits and stays plain, while 1e16 needs 17
// and becomes 1E+016. Small values depend on the digits needed: .1 fits, but 0.05 gives 5E-002.
// The exponent has at least three digits.
const PlainCase kPlainCases[] = {
    {7, " 7 "},
    {-12, "-12 "},
    {0, " 0 "},
    {-0.0, " 0 "},
    {2.5, " 2.5 "},
    {0.5, " .5 "},
    {-0.5, "-.5 "},
    {1.0 / 3, " .3333333333333333 "},
    {2.0 / 3, " .6666666666666666 "},
    {100.0 / 3, " 33.33333333333334 "},
    {200.0 / 3, " 66.66666666666667 "},
    {0.05, " 5E-002 "},
    {0.1, " .1 "},
    {0.1 + 0.2, " .3 "},  // 17 digits rounded to 16, the zeros then dropped
    {0.09999999999999999, " 9.999999999999999E-002 "},
    {1e-5, " 1E-005 "},
    {-1.5e-7, "-1.5E-007 "},
    {99999, " 99999 "},
    {123.125, " 123.125 "},
    {99.96, " 99.96 "},
    {2.675, " 2.675 "},
    {1e15, " 1000000000000000 "},
    {9007199254740992, " 9007199254740992 "},
    {9999999999999998, " 9999999999999998 "},
    {1e16, " 1E+016 "},
    {12345678901234567.0, " 1.234567890123457E+016 "},
    {1234567890123456.5, " 1234567890123456 "},  // a tie: the even digit stays
    {1234567890123457.5, " 1234567890123458 "},  // a tie: the odd digit goes up
    // Seventeen-digit shortest texts whose value lies on the other side of the half than the
    // text's last digit 5 suggests: the value is rounded, not the text.
    {10.000000000000005, " 10.00000000000001 "},
    {16.639442442850125, " 16.63944244285013 "},
    {3.1606489373700355e-06, " 3.160648937370035E-006 "},
    {2.7583260134937115e+22, " 2.758326013493711E+022 "},
    {-1e300, "-1E+300 "},
    {5e-324, " 5E-324 "},
    {std::numeric_limits<double>::max(), " 1.797693134862316E+308 "},
};

TEST(FormatNumber, PlainForm) {
  for (const PlainCase& c : kPlainCases) {
    const Formatted formatted = formatNumber(c.value);
    // A refused value is reported through the result, not thrown, so success is checked separately
    // from the text.
    EXPECT_TRUE(formatted.ok()) << c.plain;
    EXPECT_EQ(formatted.text, c.plain);
  }
}

TEST(FormatNumber, NumberTextDropsOnlyTheTrailingBlank) {
  for (const PlainCase& c : kPlainCases) {
    std::string expected = c.plain;
    // Removing exactly one character also proves that the leading blank of a non-negative number
    // stays: " 7 " must become " 7".
    expected.pop_back();
    EXPECT_EQ(numberText(c.value).text, expected);
  }
}

// The same picture recurs with different values, so a row is identified by both, and the failure
// messages print both.
struct PictureCase {
  const char* picture;
  double value;
  const char* expected;
};

// A number too wide for its field is not cut: "%" comes first, then the plain form without its
// leading blank but with its trailing one, so 1234.56 in "###.#" gives "%1234.56 ". Width is
// judged after rounding, yet the unrounded value is shown: 99.96 in "##.#" rounds to 100.0 and
// prints as "%99.96 ". "_" makes the next character literal. After the field, "!", "&", "\" or the
// start of a second field ends the output. Commas, "$" and "*" add to the width. Four carets make
// an exponent field and five give it three digits; three are literal text.
const PictureCase kPictureCases[] = {
    // The game's four pictures.
    {"Your total time is #####.## seconds", 12.34, "Your total time is    12.34 seconds"},
    {"Your total time is ####.## seconds", 5.5, "Your total time is    5.50 seconds"},
    {"Your total time is #####.###### seconds", 12.3, "Your total time is    12.300000 seconds"},
    {"You rate ###.# percentile", 100, "You rate 100.0 percentile"},
    {"You rate ###.# percentile", 1234.56, "You rate %1234.56  percentile"},
    // Plain fields.
    {"#####.##", 123.456, "  123.46"},
    {"#####.##", 0, "    0.00"},
    {"#####.##", 12.3, "   12.30"},
    {"###.#", 100, "100.0"},
    {"###.#", 100.0 / 3, " 33.3"},
    {"###.#", 200.0 / 3, " 66.7"},
    {"###.#", 0, "  0.0"},
    {"###.#", -0.0, "  0.0"},
    {"###.#", 1234.56, "%1234.56 "},
    {"####.##", 10000, "%10000 "},
    {"#####.######", 12.3, "   12.300000"},
    {"##.#", 99.96, "%99.96 "},  // rounds to 100.0: three integer digits
    {"###.#", 99.96, "100.0"},
    {"###.#", 9.96, " 10.0"},
    {"###.#", -123.4, "%-123.4 "},  // the sign needs a fourth position
    {"###.#", -12.3, "-12.3"},
    {"#.##", 2.675, "2.68"},  // half away from zero on the 16-digit text
    {"#.##", -2.675, "%-2.675 "},
    {"##.##", -2.675, "-2.68"},
    {"###.#", 0.04, "  0.0"},
    {"###.#", 0.05, "  0.1"},
    {"##", 0.4, " 0"},
    {"##", 0.5, " 1"},
    {"##", 42, "42"},
    {"##", 100, "%100 "},
    {".##", 0.5, ".50"},
    {".##", 0.004, ".00"},
    {".##", 0.005, ".01"},
    {".##", -0.5, "%-.5 "},
    {".##", 0.996, "%.996 "},
    {"##.##", 1e-20, " 0.00"},
    {"##.##", 1e20, "%1E+020 "},
    {"#################", 1e16, "10000000000000000"},
    // A 17-digit value: its 16 digits come from the value, then the picture's own rounding.
    {"##.##############", 10.000000000000005, "10.00000000000001"},
    {"##.#############", 16.639442442850125, "16.6394424428501"},
    {"##.##############", 16.639442442850125, "16.63944244285013"},
    // Literal text around the field.
    {"Total. ##", 5, "Total.  5"},
    {"x.##", 0.25, "x.25"},
    {"_#_!##", 5, "#! 5"},
    {"##_", 5, " 5_"},
    {"## pts!x", 5, " 5 pts"},
    {"## pts&x", 5, " 5 pts"},
    {"## pts\\x", 5, " 5 pts"},
    {"## and ##", 5, " 5 and "},
    {"##.## is.##", 1, " 1.00 is"},
    {"## ends.", 5, " 5 ends."},
    {"Sum, ##", 5, "Sum,  5"},
    {"a - ##", 5, "a -  5"},
    {"##^^^", 5, " 5^^^"},
    // Commas, "$" and "*".
    {"#,###", 1234, "1,234"},
    {"##,###", 1234, " 1,234"},
    {"##,###", 123456, "%123456 "},
    {"#,###,###", 1234567, "1,234,567"},
    {"#,###.##", 1234.5, "1,234.50"},
    {"##,.##", 0.5, "  0.50"},
    {"$###.##", 12.5, " $12.50"},
    {"$###.##", 0.5, "  $0.50"},
    {"$##", 123, "%123 "},
    {"**##.##", 12.5, "**12.50"},
    {"*###", 5, "***5"},
    {"*$##.##", 1.25, "**$1.25"},
    // Signs.
    {"+##.#", 5, " +5.0"},
    {"+##.#", -5, " -5.0"},
    {"+##.#", 0, " +0.0"},
    {"+#.#", 12, "%12 "},
    {"##.#+", 5, " 5.0+"},
    {"##.#+", -5, " 5.0-"},
    {"##.#-", 5, " 5.0 "},
    {"##.#-", -5, " 5.0-"},
    {"##.#- left", -5, " 5.0- left"},
    {"-##.#", -5, " -5.0"},
    {"-##.#", 5, "  5.0"},
    {"-##.#", -12.3, "-12.3"},
    {"+##-", 5, " +5-"},  // one sign only: the "-" is literal
    // Exponent fields.
    {"##.##^^^^", 123, " 1.23E+02"},
    {"##.##^^^^", -123, "-1.23E+02"},
    {"##.##^^^^", 0, " 0.00E+00"},
    {"##.##^^^^", 0.000123, " 1.23E-04"},
    {"##.##^^^^", 1.235, " 1.24E+00"},
    {"##.##^^^^", 9.996, " 1.00E+01"},
    {"###.##^^^^", 123456, " 12.35E+04"},
    {"#.##^^^^", 123, " .12E+03"},
    {"#.##^^^^", -123, "-.12E+03"},
    {".##^^^^", 123, ".12E+03"},
    {".##^^^^", -123, "%-123 "},
    {"#^^^^", 5, "5E+00"},
    {"+#.##^^^^", 123, "+1.23E+02"},
    {"#.##^^^^-", -123, "1.23E+02-"},
    {"##.##^^^^^", 1e100, " 1.00E+100"},
    {"##.##^^^^", 1e100, "%1E+100 "},
    {"##.##^^^^ units", 123, " 1.23E+02 units"},
};

// Each picture is compared as a whole string, so padding, literal text and the point where output
// stops are checked together. In exponent rows one "#" is kept for the sign unless the picture has
// its own: "##.##^^^^" shows 123 as " 1.23E+02", while "+#.##^^^^" uses its single "#" for the
// digit.
TEST(FormatUsing, Pictures) {
  for (const PictureCase& c : kPictureCases) {
    const Formatted formatted = formatUsing(c.picture, c.value);
    EXPECT_TRUE(formatted.ok()) << c.picture << " with " << c.value;
    EXPECT_EQ(formatted.text, c.expected) << c.picture << " with " << c.value;
  }
}

// The error is one of the console's error codes; a refused call has no expected text here.
struct RefusedCase {
  const char* picture;
  double value;
  int error;
};

// The rows fall into three groups. With "!", "&" or a backslash pair ahead of the number field,
// the picture gives a type mismatch, although the same characters after the field merely end the
// output. A picture without any field, the empty one included, is an illegal call. The last three
// rows reuse a picture that works for finite numbers, so the value alone causes the overflow
// error.
const RefusedCase kRefusedCases[] = {
    {"!##", 5, kErrorTypeMismatch},
    {"a & b ##", 5, kErrorTypeMismatch},
    {"\\  \\##", 5, kErrorTypeMismatch},
    {"no field here", 5, kErrorIllegalCall},
    {"", 5, kErrorIllegalCall},
    {"##.##", std::numeric_limits<double>::infinity(), kErrorOverflow},
    {"##.##", -std::numeric_limits<double>::infinity(), kErrorOverflow},
    {"##.##", std::numeric_limits<double>::quiet_NaN(), kErrorOverflow},
};

TEST(FormatUsing, RefusedPicturesAndValues) {
  for (const RefusedCase& c : kRefusedCases) {
    EXPECT_EQ(formatUsing(c.picture, c.value).error, c.error) << c.picture;
  }
}

// Both plain-form functions are checked, since a caller may use either and must get the same
// error. Negative infinity is listed separately because the sign is handled in the text and must
// not let the value through.
TEST(FormatNumber, NonFiniteValuesAreRefused) {
  for (double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(formatNumber(value).error, kErrorOverflow);
    EXPECT_EQ(numberText(value).error, kErrorOverflow);
  }
}

}  // namespace
}  // namespace zorbley
