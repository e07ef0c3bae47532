// SPDX-License-Identifier: GPL-2.0-or-later
// The line editor and the number and text readers of the line entry.
#include "console/keyboard.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "console/letters.h"

namespace zorbley {

namespace {

constexpr std::uint8_t kEnterCode = 13;
constexpr std::uint8_t kBackspaceCode = 8;
constexpr std::uint8_t kEscapeCode = 27;
constexpr std::uint8_t kLeftScan = 75;

// Cursor left, blank, cursor left: blanks the last character shown and stands on it.
constexpr std::string_view kRubOut = "\x1D \x1D";

// A number holds at most this many digits (integer and fraction together, leading zeros too).
constexpr int kMaxDigits = 18;
// The decimal exponent of a number's last digit must lie within these limits.
constexpr int kMinLastExponent = -306;
constexpr int kMaxLastExponent = 306;
// Exponent digits past this magnitude cannot bring the number back within the limits above,
// so the exponent stops growing there (no overflow on a long run of exponent digits).
constexpr int kExponentCap = 100000;

// Whole numbers written after "&" form a pattern of at most this many bits.
constexpr int kPatternBits = 16;

bool isLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipLeadingSpace(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isLeadingSpace(text[start])) ++start;
  return text.substr(start);
}

// The value of `c` as a digit of base `base`, or -1 when it is none.
int digitValue(char c, int base) {
  int value = -1;
  if (isDigit(c)) {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < base ? value : -1;
}

struct BasePrefix {
  char letter;  // upper case; the lower case letter is accepted as well
  int base;
};
constexpr std::array<BasePrefix, 4> kBasePrefixes{{{'H', 16}, {'B', 2}, {'O', 8}, {'Q', 8}}};
constexpr int kBareAmpersandBase = 8;

// `text` starts just after the "&". Digits of the base are read up to the first byte that is
// not one; the pattern is read as a signed 16-bit number.
double readBasedNumber(std::string_view text) {
  int base = kBareAmpersandBase;
  if (!text.empty()) {
    for (const BasePrefix& prefix : kBasePrefixes) {
      if (isLetter(text.front(), prefix.letter)) {
        base = prefix.base;
        text.remove_prefix(1);
        break;
      }
    }
  }
  constexpr std::uint32_t kPatternLimit = std::uint32_t{1} << kPatternBits;
  std::uint32_t pattern = 0;
  bool anyDigit = false;
  for (char c : text) {
    int digit = digitValue(c, base);
    if (digit < 0) break;
    anyDigit = true;
    pattern = pattern * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    if (pattern >= kPatternLimit) return 0.0;  // beyond 16 bits (leading zeros never count)
  }
  if (!anyDigit) return 0.0;
  auto value = static_cast<std::int32_t>(pattern);
  if (pattern >= kPatternLimit / 2) value -= static_cast<std::int32_t>(kPatternLimit);
  return static_cast<double>(value);
}

// Reads digits from `text` at `pos` onto `digits`; returns how many were read.
int takeDigits(std::string_view text, std::size_t& pos, std::string& digits) {
  int count = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    digits += text[pos++];
    ++count;
  }
  return count;
}

}  // namespace

std::string LineEditor::press(Key key) {
  if (done_) return {};
  const bool rubOut = key.code == kBackspaceCode || (key.code == 0 && key.scan == kLeftScan);
  if (key.code == kEnterCode) {
    done_ = true;
    return {};
  }
  if (rubOut || key.code == kEscapeCode) {
    std::string echo;
    do {
      if (text_.empty()) break;
      text_.pop_back();
      echo += kRubOut;
    } while (!rubOut);  // Esc rubs out the whole line, Backspace one byte
    return echo;
  }
  if (text_.size() >= kLineLimit) return {};
  const char c = static_cast<char>(key.code);
  text_ += c;
  return std::string(1, c);
}

// Leading blanks, tabs and line feeds are skipped, also before "&". A sign may stand before
// the digits of a decimal number only: ‹-&H10› reads as a sign with no digits, which is 0.
// Hex digits A-F may be typed in either case. A value too large for a double (18 digits with
// a large exponent) gives 0 like any other number out of range, and minus zero reads as 0.
double readNumber(std::string_view text) {
  text = skipLeadingSpace(text);
  if (!text.empty() && text.front() == '&') return readBasedNumber(text.substr(1));

  std::size_t pos = 0;
  std::string number;  // the number as from_chars reads it: [-]digits[.digits][e[-]digits]
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') number += '-';
    ++pos;
  }
  int digitCount = takeDigits(text, pos, number);
  int fractionDigits = 0;
  if (pos < text.size() && text[pos] == '.') {
    number += '.';
    ++pos;
    fractionDigits = takeDigits(text, pos, number);
    digitCount += fractionDigits;
  }
  if (digitCount == 0 || digitCount > kMaxDigits) return 0.0;

  int exponent = 0;
  if (pos < text.size() &&
      (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
    ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      negative = text[pos] == '-';
      ++pos;
    }
    if (pos >= text.size() || !isDigit(text[pos])) return 0.0;
    while (pos < text.size() && isDigit(text[pos])) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[pos] - '0');
      ++pos;
    }
    if (negative) exponent = -exponent;
  }
  const int lastExponent = exponent - fractionDigits;
  if (lastExponent < kMinLastExponent || lastExponent > kMaxLastExponent) return 0.0;

  number += 'e';
  number += std::to_string(exponent);
  double value = 0.0;
  const char* first = number.data();
  const char* last = first + number.size();
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc{} || end != last) return 0.0;
  return value == 0.0 ? 0.0 : value;
}

std::string readTextItem(std::string_view line) {
  line = skipLeadingSpace(line);
  if (!line.empty() && line.front() == '"') {
    line.remove_prefix(1);
    return std::string(line.substr(0, line.find('"')));
  }
  return std::string(line.substr(0, line.find(',')));
}

}  // namespace zorbley
