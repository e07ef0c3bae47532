// SPDX-License-Identifier: GPL-2.0-or-later
// readNumber on any bytes: a finite value, the number rules of the line entry as an independent
// reading of the text, and the laws that tie a line to its neighbours (leading blanks, a sign,
// what follows the number, the printed form read back).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/number_format.h"
#include "fuzz/fuzz_support.h"

namespace zorbley::fuzz {
namespace {

bool isLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipLeadingSpace(std::string_view text) {
  while (!text.empty() && isLeadingSpace(text.front())) text.remove_prefix(1);
  return text;
}

// "&H", "&B", "&O", "&Q" or a bare "&": a 16-bit pattern read as a signed number.
double basedValue(std::string_view text) {
  int base = 8;
  if (!text.empty()) {
    switch (text.front()) {
      case 'H':
      case 'h':
        base = 16;
        text.remove_prefix(1);
        break;
      case 'B':
      case 'b':
        base = 2;
        text.remove_prefix(1);
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        base = 8;
        text.remove_prefix(1);
        break;
      default:
        break;
    }
  }
  long pattern = 0;
  bool any = false;
  for (char c : text) {
    int digit = 99;
    if (isDigit(c)) digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit >= base) break;
    any = true;
    pattern = pattern * base + digit;
    if (pattern > 0xFFFF) return 0;
  }
  if (!any) return 0;
  return static_cast<double>(pattern >= 0x8000 ? pattern - 0x10000 : pattern);
}

// The number rules read straight from left to right, with strtod doing the decimal arithmetic.
double expectedValue(std::string_view line) {
  const std::string_view text = skipLeadingSpace(line);
  if (!text.empty() && text.front() == '&') return basedValue(text.substr(1));
  std::size_t i = 0;
  std::string number;
  const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  if (at(i) == '+' || at(i) == '-') number += text[i++];
  int digits = 0;
  int fraction = 0;
  for (; isDigit(at(i)); ++i, ++digits) number += text[i];
  if (at(i) == '.') {
    number += text[i++];
    for (; isDigit(at(i)); ++i, ++digits, ++fraction) number += text[i];
  }
  if (digits == 0 || digits > 18) return 0;
  long exponent = 0;
  const char e = at(i);
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    ++i;
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') negative = text[i++] == '-';
    if (!isDigit(at(i))) return 0;
    for (; isDigit(at(i)); ++i) {
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  const long last = exponent - fraction;
  if (last < -306 || last > 306) return 0;
  number += "e" + std::to_string(exponent);
  const double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value) || value == 0) return 0;
  return value;
}

std::string describe(std::string_view line, double got, double want) {
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, " gave %.17g, expected %.17g", got, want);
  return "line \"" + shown(line) + "\"" + numbers;
}

void checkLine(std::string_view line) {
  const double value = readNumber(line);
  FUZZ_CHECK(std::isfinite(value), describe(line, value, 0));
  FUZZ_CHECK(!(value == 0 && std::signbit(value)), describe(line, value, 0) + " (minus zero)");
  const double want = expectedValue(line);
  FUZZ_CHECK(value == want, describe(line, value, want));

  const std::string text(line);
  // Leading blanks, tabs and line feeds are skipped.
  const double indented = readNumber(" \t\n" + text);
  FUZZ_CHECK(indented == value, describe(" \\t\\n" + text, indented, value));

  const std::string_view start = skipLeadingSpace(line);
  if (start.empty()) return;
  // Whatever follows a blank or a comma after the number does not change it.
  for (const char* tail : {" 9", ",7", " -1E5"}) {
    const double followed = readNumber(text + tail);
    FUZZ_CHECK(followed == value, describe(text + tail, followed, value));
  }
  // A sign in front of digits negates them, or leaves them as they are.
  if (isDigit(start.front()) || start.front() == '.') {
    const std::string digits(start);
    const double negated = readNumber("-" + digits);
    FUZZ_CHECK(negated == -value, describe("-" + digits, negated, -value));
    const double plus = readNumber("+" + digits);
    FUZZ_CHECK(plus == value, describe("+" + digits, plus, value));
  }
  // The number printed and typed again: exact for whole numbers below 10^16, within the
  // 16 significant digits of the printed form otherwise (where its digits are not cut off by
  // the limit on the last digit's exponent).
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || magnitude < 1e-280 || magnitude > 1e280) return;
  const Formatted printed = numberText(value);
  FUZZ_CHECK(printed.ok(), describe(line, value, value));
  const double back = readNumber(printed.text);
  if (magnitude < 1e16 && std::trunc(value) == value) {
    FUZZ_CHECK(back == value, describe(printed.text, back, value));
  } else {
    FUZZ_CHECK(std::fabs(back - value) <= magnitude * 1e-15, describe(printed.text, back, value));
  }
}

}  // namespace
}  // namespace zorbley::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // a line holds at most 255 bytes; longer ones only slow the search
  zorbley::fuzz::checkLine(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
