// SPDX-License-Identifier: GPL-2.0-or-later
// formatNumber on any double: a non-finite value is error 6 and nothing else fails; the text has
// the shape of the plain number form; whole numbers below 10^16 show their exact digits; the
// text reads back as the number to 16 significant digits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/number_format.h"
#include "fuzz/fuzz_support.h"

namespace zorbley::fuzz {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string describe(double value, std::string_view text) {
  char number[48];
  std::snprintf(number, sizeof number, "%.17g (%a)", value, value);
  return std::string("value ") + number + " gave \"" + shown(text) + "\"";
}

// Digits with no leading zero and at most one point; a fraction has no trailing zero.
// Returns the count of digits from the first one not zero, or -1 when the shape is wrong.
int fixedDigits(std::string_view body) {
  const std::size_t point = body.find('.');
  const std::string_view integer = body.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : body.substr(point + 1);
  if (point != std::string_view::npos && (fraction.empty() || fraction.back() == '0')) return -1;
  if (integer.empty() && fraction.empty()) return -1;
  if (!integer.empty() && integer.front() == '0') return -1;
  const std::string digits = std::string(integer) + std::string(fraction);
  for (char c : digits) {
    if (!isDigit(c)) return -1;
  }
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? -1 : static_cast<int>(digits.size() - first);
}

void checkValue(double value) {
  const Formatted formatted = formatNumber(value);
  const Formatted plain = numberText(value);
  if (!std::isfinite(value)) {
    FUZZ_CHECK(formatted.error == kErrorOverflow && formatted.text.empty(),
               describe(value, formatted.text));
    FUZZ_CHECK(plain.error == kErrorOverflow, describe(value, plain.text));
    return;
  }
  const std::string& text = formatted.text;
  FUZZ_CHECK(formatted.ok() && plain.ok(), describe(value, text));
  FUZZ_CHECK(text == plain.text + " ", describe(value, text) + " vs \"" + plain.text + "\"");
  FUZZ_CHECK(text.size() >= 3 && text.back() == ' ', describe(value, text));
  FUZZ_CHECK(text.front() == (value < 0 ? '-' : ' '), describe(value, text));
  const std::string_view body = std::string_view(text).substr(1, text.size() - 2);
  FUZZ_CHECK(body.find(' ') == std::string_view::npos, describe(value, text));

  if (value == 0) {
    FUZZ_CHECK(text == " 0 ", describe(value, text));
    return;
  }
  const double magnitude = std::fabs(value);
  const std::size_t e = body.find('E');
  if (e == std::string_view::npos) {
    // The fixed form, from 0.1 up to below 10^16, at most 16 significant digits.
    FUZZ_CHECK(magnitude >= 0.09999999999999999 && magnitude < 1e16, describe(value, text));
    const int digits = fixedDigits(body);
    FUZZ_CHECK(digits >= 1 && digits <= 16, describe(value, text));
  } else {
    // The exponent form: a first digit, maybe a point and more digits, E, sign, three digits.
    FUZZ_CHECK(magnitude < 0.1 || magnitude >= 9999999999999999.0, describe(value, text));
    const std::string_view mantissa = body.substr(0, e);
    const std::string_view exponent = body.substr(e + 1);
    FUZZ_CHECK(!mantissa.empty() && mantissa.front() >= '1' && mantissa.front() <= '9',
               describe(value, text));
    FUZZ_CHECK(mantissa.size() == 1 || (mantissa[1] == '.' && fixedDigits(mantissa) >= 2 &&
                                        fixedDigits(mantissa) <= 16),
               describe(value, text));
    FUZZ_CHECK(exponent.size() == 4 && (exponent[0] == '+' || exponent[0] == '-') &&
                   isDigit(exponent[1]) && isDigit(exponent[2]) && isDigit(exponent[3]),
               describe(value, text));
  }

  // Whole numbers below 10^16 print exactly.
  if (magnitude < 1e16 && std::trunc(value) == value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
    FUZZ_CHECK(body == digits, describe(value, text) + ", digits " + digits);
  }
  // Read back by the line entry: exact for whole numbers below 10^16, else to 16 digits; the
  // entry cannot take digits whose last one lies below 10^-306, so tiny values are left out.
  if (magnitude > 1e-280 && magnitude < 1e290) {
    const double back = readNumber(plain.text);
    const bool whole = magnitude < 1e16 && std::trunc(value) == value;
    FUZZ_CHECK(whole ? back == value : std::fabs(back - value) <= magnitude * 1e-15,
               describe(value, text) + " read back as " + std::to_string(back));
  }
}

}  // namespace
}  // namespace zorbley::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorbley::fuzz::Bytes bytes(data, size);
  // The raw bit pattern reaches every double (NaNs, infinities, subnormals); a small whole
  // number from the rest reaches the integers the game prints most.
  zorbley::fuzz::checkValue(bytes.real());
  if (!bytes.empty()) {
    std::int64_t whole = 0;
    for (int i = 0; i < 7 && !bytes.empty(); ++i) whole = whole << 8 | bytes.byte();
    zorbley::fuzz::checkValue(static_cast<double>(whole % 10000000000000000LL));
    zorbley::fuzz::checkValue(-static_cast<double>(whole % 100000));
  }
  return 0;
}
