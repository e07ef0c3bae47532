// SPDX-License-Identifier: GPL-2.0-or-later
// formatUsing on any picture text and any double. Half of the inputs are raw pictures: only the
// error numbers 5, 6 and 13 may come back, 6 exactly for a non-finite value. The other half build
// a picture of literal text around one field from its parts, so the output can be checked: the
// literal text is intact, the field has its width unless it is the overflow form ("%" and the
// plain number form), and the digits shown are the value rounded to the field.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/number_format.h"
#include "fuzz/fuzz_support.h"

namespace zorbley::fuzz {
namespace {

constexpr std::string_view kSpecial = "#+-*$,^._!&\\";

std::string describe(std::string_view picture, double value, std::string_view text) {
  char number[48];
  std::snprintf(number, sizeof number, "%.17g", value);
  return "picture \"" + shown(picture) + "\" value " + number + " gave \"" + shown(text) + "\"";
}

// Literal text: any bytes but the picture's special characters.
std::string literal(Bytes& bytes) {
  std::string text = bytes.text(12);
  for (char& c : text) {
    if (kSpecial.find(c) != std::string_view::npos) c = 'x';
  }
  return text;
}

struct BuiltField {
  std::string text;
  bool plainDigits = true;  // only "#" and "."
  bool fill = false;
  bool exponent = false;
  int fraction = 0;
};

BuiltField buildField(Bytes& bytes) {
  BuiltField field;
  const int shape = bytes.byte();
  const int integer = bytes.below(12);
  field.fraction = bytes.below(9);
  const char leading = "\0\0\0\0+-"[shape % 6];
  if (leading != 0) field.text += leading;
  if (shape & 0x08) field.text += '*', field.fill = true;
  if (shape & 0x10) field.text += "**", field.fill = true;
  if (shape & 0x20) field.text += '$';
  field.text.append(static_cast<std::size_t>(std::max(1, integer)), '#');
  if ((shape & 0x40) && integer > 1) field.text.insert(field.text.size() - 1, ",");
  if (field.fraction > 0) field.text += '.' + std::string(field.fraction, '#');
  if (shape & 0x80) {
    field.exponent = true;
    field.text.append(static_cast<std::size_t>(4 + bytes.below(3)), '^');
  }
  if (leading == 0 && (shape % 6) == 3) field.text += "-+"[bytes.below(2)];
  field.plainDigits = field.text.find_first_not_of("#.") == std::string::npos;
  return field;
}

// The field's text made readable by the line entry: "$", "*", "," and blanks out, a sign
// written after the digits moved in front.
std::string asNumber(std::string_view shownField) {
  std::string digits;
  char sign = 0;
  for (std::size_t i = 0; i < shownField.size(); ++i) {
    const char c = shownField[i];
    if (c == '$' || c == '*' || c == ',' || c == ' ') continue;
    const bool last = i + 1 == shownField.size();
    if (last && (c == '+' || c == '-') && !digits.empty() && digits.back() != 'E') {
      sign = c;
      continue;
    }
    digits += c;
  }
  return sign ? std::string(1, sign) + digits : digits;
}

void checkRaw(std::string_view picture, double value) {
  const Formatted result = formatUsing(picture, value);
  const std::string what = describe(picture, value, result.text);
  if (!std::isfinite(value)) {
    FUZZ_CHECK(result.error == kErrorOverflow, what);
    return;
  }
  FUZZ_CHECK(
      result.error == 0 || result.error == kErrorIllegalCall || result.error == kErrorTypeMismatch,
      what + " error " + std::to_string(result.error));
  if (picture.find('#') == std::string_view::npos) FUZZ_CHECK(!result.ok(), what);
  if (result.ok()) FUZZ_CHECK(!result.text.empty(), what);
}

void checkBuilt(Bytes& bytes) {
  const double value = bytes.real();
  const std::string before = literal(bytes);
  const BuiltField field = buildField(bytes);
  const std::string after = literal(bytes);
  const std::string picture = before + field.text + after;
  const Formatted result = formatUsing(picture, value);
  const std::string what = describe(picture, value, result.text);
  if (!std::isfinite(value)) {
    FUZZ_CHECK(result.error == kErrorOverflow, what);
    return;
  }
  FUZZ_CHECK(result.ok(), what + " error " + std::to_string(result.error));
  const std::string& text = result.text;
  FUZZ_CHECK(text.size() >= before.size() + after.size() && text.starts_with(before) &&
                 text.ends_with(after),
             what);
  const std::string_view shownField =
      std::string_view(text).substr(before.size(), text.size() - before.size() - after.size());

  const std::string plain = numberText(value).text;
  const std::string overflow = "%" + plain.substr(plain.front() == ' ' ? 1 : 0) + " ";
  if (shownField == overflow) {
    // Overflow only when the rounded value cannot fit the integer positions of a plain field.
    if (field.plainDigits && !field.exponent) {
      const int integer = static_cast<int>(field.text.find_first_not_of('#'));
      const int positions = integer < 0 ? static_cast<int>(field.text.size()) : integer;
      const double room = std::pow(10.0, positions - (value < 0 ? 1 : 0));
      const double half = 0.5 * std::pow(10.0, -field.fraction);
      // A negative value needs a position for its sign besides the "0" or digits.
      FUZZ_CHECK(std::fabs(value) >= room * (1 - 1e-15) - half || (value < 0 && positions <= 1),
                 what + " (needless overflow)");
    }
    return;
  }
  FUZZ_CHECK(shownField.size() == field.text.size(),
             what + " (field of width " + std::to_string(field.text.size()) + ")");
  // Free positions on the left: blanks, or "*" in a filled field; then no blank but a sign's.
  const char pad = field.fill ? '*' : ' ';
  const std::size_t body = shownField.find_first_not_of(pad);
  FUZZ_CHECK(body != std::string_view::npos, what);
  const std::string_view rest = shownField.substr(body, shownField.size() - body - 1);
  FUZZ_CHECK(rest.find(' ') == std::string_view::npos, what);

  // The digits shown are the value rounded to the field's places.
  // Read by strtod, not by the line entry, which stops at 18 digits.
  const std::string number = asNumber(shownField);
  char* end = nullptr;
  const double back = std::strtod(number.c_str(), &end);
  FUZZ_CHECK(end == number.c_str() + number.size(), what + " (\"" + number + "\" is no number)");
  const double magnitude = std::fabs(value);
  if (magnitude > 1e280 || (magnitude < 1e-280 && magnitude != 0)) return;
  double tolerance = magnitude * 1e-15;
  if (field.exponent) {
    const std::size_t e = number.find('E');
    const std::string mantissa = number.substr(0, e);
    const std::size_t first = mantissa.find_first_of("123456789");
    int digits = 0;
    for (std::size_t i = first == std::string::npos ? mantissa.size() : first; i < mantissa.size();
         ++i) {
      if (mantissa[i] >= '0' && mantissa[i] <= '9') ++digits;
    }
    if (magnitude < 1e-250 || magnitude > 1e250) return;  // exponents beyond the field's digits
    tolerance += digits == 0 ? magnitude : magnitude * std::pow(10.0, 1 - digits);
  } else {
    tolerance += 0.5 * std::pow(10.0, -field.fraction) * (1 + 1e-9);
  }
  FUZZ_CHECK(std::fabs(back - value) <= tolerance,
             what + " read back as " + std::to_string(back) + " from \"" + number + "\"");
}

}  // namespace
}  // namespace zorbley::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return 0;
  zorbley::fuzz::Bytes bytes(data, size);
  if (bytes.byte() % 2 == 0) {
    const double value = bytes.real();
    const std::string picture = bytes.rest();
    zorbley::fuzz::checkRaw(picture, value);
  } else {
    zorbley::fuzz::checkBuilt(bytes);
  }
  return 0;
}
