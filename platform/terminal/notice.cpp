// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal/notice.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace zorbley::terminal {

namespace {

// A blank that does not break a line ("80 x 25" stays together).
constexpr char kKeepTogether = '\x01';

// Appends `text` to `out`, filling each line greedily. At width 12 "Please make it larger." gives
// "Please make" (11), then "it larger." (10). `width` must be at least 1, or the loop that splits
// long words would never end.
void wrapInto(std::vector<std::string>& out, std::string_view text, std::size_t width) {
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line.clear();
    }
    // Cuts full-width pieces and leaves the rest to start a line: at width 3 "Please" gives "Ple",
    // and "ase" may still be followed by another word.
    while (word.size() > width) {  // only when one word alone is wider than the terminal
      if (!line.empty()) {
        out.push_back(line);
        line.clear();
      }
      out.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (word.empty()) continue;
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) out.push_back(line);
  // Comes after wrapping, so the marks counted towards the width but offered no break.
  for (std::string& piece : out) std::replace(piece.begin(), piece.end(), kKeepTogether, ' ');
}

}  // namespace

std::vector<std::string> tooSmallNotice(int lines, int columns) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> out;
  // Starts from a std::string because adding a char to a literal would move the pointer.
  const std::string by = std::string(1, kKeepTogether) + "x" + kKeepTogether;
  wrapInto(out, "Zorbley needs a terminal of at least 80" + by + "25.", width);
  wrapInto(out, "This one is " + std::to_string(columns) + by + std::to_string(lines) + ".", width);
  wrapInto(out, "Please make it larger.", width);
  // Drops lines from the end, so the required size survives longest; zero or negative `lines`
  // leaves none.
  if (out.size() > static_cast<std::size_t>(std::max(lines, 0))) {
    out.resize(static_cast<std::size_t>(std::max(lines, 0)));
  }
  return out;
}

}  // namespace zorbley::terminal
