// SPDX-License-Identifier: GPL-2.0-or-later
// Keys, the key queue, the line editor and the number and text readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace zorbley {

// One key press: the character code, and the PC scan code (keys with no character have code 0).
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

namespace keys {
inline constexpr Key kEnter{13, 0x1C};
inline constexpr Key kEscape{27, 0x01};
inline constexpr Key kBackspace{8, 0x0E};
inline constexpr Key kTab{9, 0x0F};
inline constexpr Key kLeft{0, 75};
inline constexpr Key kRight{0, 77};
inline constexpr Key kUp{0, 72};
inline constexpr Key kDown{0, 80};
inline constexpr Key kHome{0, 71};
inline constexpr Key kEnd{0, 79};
inline constexpr Key kPageUp{0, 73};
inline constexpr Key kPageDown{0, 81};
inline constexpr Key kInsert{0, 82};
inline constexpr Key kDelete{0, 83};
// F1 to F10 are scan codes 59 to 68; F11 and F12 are 133 and 134.
constexpr Key function(int n) {
  return Key{0, static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n)};
}
// A key that types the character `c` (its scan code is not looked at by the game).
constexpr Key character(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }
}  // namespace keys

// Keys wait here in the order typed until read; nothing ever empties it.
class KeyQueue {
 public:
  void push(Key key) { keys_.push_back(key); }
  std::optional<Key> pop() {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
};

inline constexpr std::size_t kLineLimit = 255;

struct LineBuffer {
  std::string text;
  std::size_t position = 0;
};

struct InputOptions {
  bool noQuestionMark = true;
  bool stayOnLine = false;
};

// The line editor as a pure state machine: each key gives the bytes to echo through writeChars.
class LineEditor {
 public:
  // Returns the echo for `key`; after Enter, done() is true and further keys are ignored.
  std::string press(Key key);
  bool done() const { return done_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool done_ = false;
};

// The number at the start of `text` (0 when there is none); see the number rules of the line entry.
double readNumber(std::string_view text);
// The text item at the start of a line: quoted, or up to the first comma.
std::string readTextItem(std::string_view line);

}  // namespace zorbley
