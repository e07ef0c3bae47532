// SPDX-License-Identifier: GPL-2.0-or-later
// The plain number form and the formatted (picture) form of numbers.
//
// Both start from the same decimal digits: the shortest decimal text that reads back as the same
// double when it has 16 significant digits or fewer, otherwise the value itself rounded to 16
// significant digits (to nearest, ties to even). Rounding the 17-digit text instead would round
// twice. All rounding after that is done on the decimal digit string, never in floating point.
#include "console/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "console/console.h"

namespace zorbley {

namespace {

constexpr std::size_t kSignificantDigits = 16;
constexpr int kLastFixedExponent = 15;   // below 10^16 the fixed form is used
constexpr int kFirstFixedExponent = -1;  // from 0.1 on
constexpr int kPlainExponentDigits = 3;  // E+016, E-002
constexpr int kCommaGroup = 3;
constexpr int kMinimumCarets = 4;       // "^^^^": E, sign and two digits
constexpr int kCaretsBesideDigits = 2;  // the "E" and the sign of an exponent field

// A number as decimal digits: value = 0.d1 d2 d3 ... x 10^(exponent + 1), so the first digit
// stands at the place 10^exponent. No leading or trailing zeros; no digits at all for zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool isZero() const { return digits.empty(); }
};

void stripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Keeps the first `keep` digits, rounding half away from zero on the first digit dropped; a
// carry out of the first digit adds a new leading "1". `keep` may be 0 or negative (every digit
// dropped).
void roundDigits(Decimal& d, long keep) {
  const auto size = static_cast<long>(d.digits.size());
  if (keep >= size) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const auto k = static_cast<std::size_t>(keep);
  const bool up = d.digits[k] >= '5';
  d.digits.resize(k);
  if (up) {
    std::size_t i = k;
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[i - 1];
    }
  }
  stripTrailingZeros(d);
}

// Reads scientific text ("1.25e+02") into digits and exponent.
Decimal scientificDecimal(std::string_view text, bool negative) {
  Decimal d;
  d.negative = negative;
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits.push_back(c);
  }
  const std::string_view exponent = text.substr(e + 1);
  const std::size_t skip = exponent.front() == '+' ? 1 : 0;
  std::from_chars(exponent.data() + skip, exponent.data() + exponent.size(), d.exponent);
  stripTrailingZeros(d);
  return d;
}

// The digits the plain form shows: the shortest round-trip text when it has at most 16
// significant digits, otherwise the value rounded to 16.
Decimal plainDecimal(double value) {
  if (value == 0) return {};  // a negative zero too: no sign
  const double magnitude = std::fabs(value);
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  Decimal d = scientificDecimal({buffer, static_cast<std::size_t>(result.ptr - buffer)}, value < 0);
  if (d.digits.size() <= kSignificantDigits) return d;
  // The first digit and 15 after the point, rounded from the binary value.
  result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                         static_cast<int>(kSignificantDigits) - 1);
  return scientificDecimal({buffer, static_cast<std::size_t>(result.ptr - buffer)}, value < 0);
}

std::string zeroPadded(int number, int width) {
  std::string text = std::to_string(number);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), '0');
  }
  return text;
}

// The digit at place 10^place, "0" where the number has none.
char digitAt(const Decimal& d, int place) {
  const long index = static_cast<long>(d.exponent) - place;
  if (d.isZero() || index < 0 || index >= static_cast<long>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(index)];
}

// The digits of the integer part, none for a number below 1.
std::string integerDigits(const Decimal& d) {
  std::string text;
  if (d.isZero() || d.exponent < 0) return text;
  for (int place = d.exponent; place >= 0; --place) text.push_back(digitAt(d, place));
  return text;
}

std::string fractionDigits(const Decimal& d, int count) {
  std::string text;
  for (int place = -1; place >= -count; --place) text.push_back(digitAt(d, place));
  return text;
}

// The plain form without its trailing blank.
std::string plainText(double value) {
  const Decimal d = plainDecimal(value);
  std::string text(1, d.negative ? '-' : ' ');
  if (d.isZero()) return text + '0';
  if (d.exponent >= kFirstFixedExponent && d.exponent <= kLastFixedExponent) {
    text += integerDigits(d);
    const int fraction = static_cast<int>(d.digits.size()) - (d.exponent + 1);
    if (fraction > 0) {
      text += '.';
      text += fractionDigits(d, fraction);
    }
    return text;
  }
  text += d.digits.front();
  if (d.digits.size() > 1) {
    text += '.';
    text.append(d.digits, 1);
  }
  text += d.exponent < 0 ? "E-" : "E+";
  return text + zeroPadded(std::abs(d.exponent), kPlainExponentDigits);
}

// ---- Pictures ----------------------------------------------------------------------------

bool isTextField(char c) { return c == '!' || c == '&' || c == '\\'; }

// One numeric field of a picture. Its parts, in order:
//   an optional leading sign "+" (sign shown as "+" or "-") or "-" (a reserved position for
//     "-", nothing shown for other numbers), then any "*" (fill the free positions with "*")
//     and "$" (a "$" just before the digits), each one more position;
//   the digit positions: "#" and, before the point, "," (one more position, and the integer
//     digits grouped by threes); "." when a "#" follows it; "#" after the point;
//   an optional exponent part of four or more "^" (see formatExponent);
//   without a leading sign, an optional trailing "+" ("+" or "-") or "-" ("-" or a blank).
// A run of field characters without a "#" is no field; its characters are literal text.
struct Field {
  std::size_t begin = 0;
  std::size_t end = 0;
  char leadingSign = 0;
  char trailingSign = 0;
  bool fill = false;
  bool dollar = false;
  bool commas = false;
  int integerPositions = 0;  // "#", "*" and "," before the point
  int fractionPositions = 0;
  int carets = 0;
  int width() const { return static_cast<int>(end - begin); }
};

bool isSign(char c) { return c == '+' || c == '-'; }

std::optional<Field> parseField(std::string_view picture, std::size_t begin) {
  Field field;
  field.begin = begin;
  std::size_t i = begin;
  const auto at = [&](std::size_t k) { return k < picture.size() ? picture[k] : '\0'; };
  if (isSign(at(i))) field.leadingSign = picture[i++];
  for (; at(i) == '*' || at(i) == '$'; ++i) {
    if (at(i) == '*') {
      field.fill = true;
      ++field.integerPositions;
    } else {
      field.dollar = true;
    }
  }
  bool point = false;
  bool anyDigit = false;
  for (;; ++i) {
    const char c = at(i);
    if (c == '#') {
      anyDigit = true;
      ++(point ? field.fractionPositions : field.integerPositions);
    } else if (c == ',' && anyDigit && !point) {
      field.commas = true;
      ++field.integerPositions;
    } else if (c == '.' && !point && at(i + 1) == '#') {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  std::size_t carets = 0;
  while (at(i + carets) == '^') ++carets;
  if (carets >= static_cast<std::size_t>(kMinimumCarets)) {
    field.carets = static_cast<int>(carets);
    i += carets;
  }
  if (field.leadingSign == 0 && isSign(at(i))) field.trailingSign = picture[i++];
  field.end = i;
  return field;
}

bool startsField(std::string_view picture, std::size_t i) {
  const char c = picture[i];
  const bool fieldCharacter = c == '#' || c == '+' || c == '-' || c == '*' || c == '$' ||
                              c == ',' || c == '^' ||
                              (c == '.' && i + 1 < picture.size() && picture[i + 1] == '#');
  return fieldCharacter && parseField(picture, i).has_value();
}

std::string frontSign(const Field& field, bool negative) {
  if (field.leadingSign == '+') return negative ? "-" : "+";
  if (field.trailingSign != 0) return "";
  return negative ? "-" : "";
}

std::string backSign(const Field& field, bool negative) {
  if (field.trailingSign == '+') return negative ? "-" : "+";
  if (field.trailingSign == '-') return negative ? "-" : " ";
  return "";
}

std::string groupedByThrees(const std::string& digits) {
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % kCommaGroup == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// The field's text before padding: sign, "$", digits and point.
std::optional<std::string> formatFixed(const Field& field, Decimal d) {
  roundDigits(d, static_cast<long>(d.exponent) + field.fractionPositions + 1);
  std::string integer = integerDigits(d);
  if (field.commas) integer = groupedByThrees(integer);
  if (integer.empty() && field.integerPositions > 0) integer.push_back('0');
  std::string body = frontSign(field, d.negative);
  if (field.dollar) body += '$';
  body += integer;
  if (field.fractionPositions > 0) {
    body += '.';
    body += fractionDigits(d, field.fractionPositions);
  }
  return body + backSign(field, d.negative);
}

// Exponent fields follow classic BASIC: without a leading or trailing sign, the first integer
// position is kept for the sign (a blank or "-"); the other integer positions take digits, the
// first of them not zero, and the exponent is chosen to match. With no integer position left
// for digits the mantissa is below one: "#.##^^^^" shows 123 as " .12E+03". The "^" run is
// "E", the exponent's sign and its digits: "^^^^" gives two digits (E+02), each further "^"
// one more. Commas count as positions but do not group here. So "##.##^^^^" shows 123 as
// " 1.23E+02" and 0 as " 0.00E+00". An exponent too long for its digits is an overflow.
std::optional<std::string> formatExponent(const Field& field, Decimal d) {
  int leading = field.integerPositions;
  const bool signInField = field.leadingSign == 0 && field.trailingSign == 0;
  if (signInField && leading > 0 && leading + field.fractionPositions > 1) --leading;
  const int significant = leading + field.fractionPositions;
  roundDigits(d, significant);
  int exponent = 0;
  if (!d.isZero()) exponent = leading > 0 ? d.exponent - (leading - 1) : d.exponent + 1;
  std::string mantissa = d.digits;
  mantissa.resize(static_cast<std::size_t>(significant), '0');
  const auto split = static_cast<std::size_t>(leading);
  std::string body = frontSign(field, d.negative);
  if (field.dollar) body += '$';
  body.append(mantissa, 0, split);
  if (field.fractionPositions > 0) {
    body += '.';
    body.append(mantissa, split);
  }
  const int exponentDigits = field.carets - kCaretsBesideDigits;
  const std::string magnitude = zeroPadded(std::abs(exponent), exponentDigits);
  if (static_cast<int>(magnitude.size()) > exponentDigits) return std::nullopt;
  body += exponent < 0 ? "E-" : "E+";
  return body + magnitude + backSign(field, d.negative);
}

std::string formatField(const Field& field, double value) {
  const Decimal d = plainDecimal(value);
  const std::optional<std::string> body =
      field.carets > 0 ? formatExponent(field, d) : formatFixed(field, d);
  if (!body || static_cast<int>(body->size()) > field.width()) {
    // Overflow: "%" and the plain form, its leading blank dropped.
    const std::string plain = plainText(value);
    std::string text = "%";
    text.append(plain, plain.front() == ' ' ? 1 : 0);
    text += ' ';
    return text;
  }
  const auto free = static_cast<std::size_t>(field.width()) - body->size();
  return std::string(free, field.fill ? '*' : ' ') + *body;
}

}  // namespace

Formatted formatNumber(double value) {
  if (!std::isfinite(value)) return {{}, kErrorOverflow};
  return {plainText(value) + ' ', 0};
}

Formatted numberText(double value) {
  if (!std::isfinite(value)) return {{}, kErrorOverflow};
  return {plainText(value), 0};
}

// A picture without any numeric field cannot show the number: error 5, as for any other
// operation given what it cannot use.
Formatted formatUsing(std::string_view picture, double value) {
  if (!std::isfinite(value)) return {{}, kErrorOverflow};
  std::string text;
  std::size_t i = 0;
  std::optional<Field> field;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '_') {
      text += i + 1 < picture.size() ? picture[i + 1] : '_';
      i += 2;
    } else if (isTextField(c)) {
      return {{}, kErrorTypeMismatch};
    } else if (startsField(picture, i)) {
      field = parseField(picture, i);
      break;
    } else {
      text += c;
      ++i;
    }
  }
  if (!field) return {{}, kErrorIllegalCall};
  text += formatField(*field, value);
  for (i = field->end; i < picture.size();) {
    const char c = picture[i];
    if (isTextField(c) || startsField(picture, i)) break;
    if (c == '_') {
      text += i + 1 < picture.size() ? picture[i + 1] : '_';
      i += 2;
    } else {
      text += c;
      ++i;
    }
  }
  return {text, 0};
}

}  // namespace zorbley
