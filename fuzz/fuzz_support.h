// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz targets share: a reader over the fuzzer's bytes and a property check that
// stops the run (libFuzzer then saves the input as a crash).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace zorbley::fuzz {

// Takes values off the front of the fuzzer's input; past its end every value is 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return position_ >= size_; }
  std::size_t left() const { return size_ - position_; }

  std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }
  // A value from 0 to count - 1.
  int below(int count) { return count <= 0 ? 0 : byte() % count; }
  double real() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Up to `most` bytes, as many as the next byte says.
  std::string text(std::size_t most) {
    std::size_t length = byte();
    if (length > most) length = most;
    if (length > left()) length = left();
    std::string result(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return result;
  }
  // Whatever is left.
  std::string rest() {
    std::string result(reinterpret_cast<const char*>(data_ + position_), left());
    position_ = size_;
    return result;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Printable form of a byte string for failure messages.
inline std::string shown(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

[[noreturn]] inline void propertyFailed(const char* property, const char* file, int line,
                                        const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n  %s\n", file, line, property, detail.c_str());
  std::abort();
}

}  // namespace zorbley::fuzz

// Checks a property of the code under test; on failure names it, says what was seen and aborts.
#define FUZZ_CHECK(condition, detail)                                            \
  do {                                                                           \
    if (!(condition)) {                                                          \
      ::zorbley::fuzz::propertyFailed(#condition, __FILE__, __LINE__, (detail)); \
    }                                                                            \
  } while (false)
