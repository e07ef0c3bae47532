// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal/screen_writer.h"

#include <curses.h>
#include <fcntl.h>
#include <termcap.h>  // tputs
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <type_traits>
#include <utility>

extern "C" int setupterm(const char* term, int fd, int* error);  // term.h, whose macros clash

#include "platform/terminal/cp437.h"
#include "platform/terminal/notice.h"

namespace zorbley::terminal {

namespace {

// Of a larger terminal only the cells this far around the screen's centre are drawn: a terminal
// may declare any size (up to 65535 x 65535), and its far margins are left as they are.
constexpr int kDrawnLines = 1000;
constexpr int kDrawnColumns = 1000;

// The first and one past the last line or column drawn of `size`.
std::pair<int, int> drawnRange(int size, int most) {
  const int first = std::max(0, (size - most) / 2);
  return {first, std::min(size, first + most)};
}

// Rows of cells are compared as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

std::string* gControlOut = nullptr;
int appendControl(int byte) {
  gControlOut->push_back(static_cast<char>(byte));
  return byte;
}

// A padding mark: $<, a delay in milliseconds (digits, a point), then * (per line affected)
// and / (mandatory) in either order, and >. The length of the mark; 0 where there is none.
std::size_t paddingMark(std::string_view text) {
  if (text.size() < 3 || text[0] != '$' || text[1] != '<') return 0;
  std::size_t end = 2;
  while (end < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.')) {
    ++end;
  }
  if (end == 2) return 0;
  while (end < text.size() && (text[end] == '*' || text[end] == '/')) ++end;
  return end < text.size() && text[end] == '>' ? end + 1 : 0;
}

// `text` without its padding marks but the mandatory ones.
std::string withMandatoryPaddingOnly(std::string_view text) {
  std::string kept;
  while (!text.empty()) {
    const std::size_t mark = paddingMark(text);
    if (mark > 0 && text.substr(0, mark).find('/') == std::string_view::npos) {
      text.remove_prefix(mark);
      continue;
    }
    const std::size_t step = std::max<std::size_t>(mark, 1);
    kept.append(text.substr(0, step));
    text.remove_prefix(step);
  }
  return kept;
}

}  // namespace

Capabilities Capabilities::fromTerminfo() {
  const auto text = [](const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::string();
    return std::string(value);
  };
  const auto flag = [](const char* name) { return tigetflag(const_cast<char*>(name)) > 0; };
  Capabilities caps;
  caps.cursorAddress = text("cup");
  caps.cursorLeft = text("cub1");
  caps.resetAttributes = text("sgr0");
  caps.setForeground = text("setaf");
  caps.setBackground = text("setab");
  caps.bold = text("bold");
  caps.blink = text("blink");
  caps.reverse = text("rev");
  caps.hideCursor = text("civis");
  caps.showCursor = text("cnorm");
  caps.clearScreen = text("clear");
  caps.clearToEnd = text("el");
  caps.clearToStart = text("el1");
  // Writing the last cell of the screen scrolls it unless the terminal defers the wrap.
  caps.lastCellScrolls = flag("am") && !flag("xenl");
  caps.backColourErase = flag("bce");
  caps.pacesItself = flag("xon");
  const int colours = tigetnum(const_cast<char*>("colors"));
  const bool canColour = !caps.setForeground.empty() && !caps.setBackground.empty();
  caps.depth = !canColour       ? ColourDepth::Mono
               : colours >= 256 ? ColourDepth::Cube256
               : colours >= 16  ? ColourDepth::Sixteen
               : colours >= 8   ? ColourDepth::Eight
                                : ColourDepth::Mono;
  return caps;
}

Capabilities Capabilities::ofType(const char* name) {
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const int status = setupterm(name, devNull, &error);
  if (devNull >= 0) ::close(devNull);
  return status == 0 ? fromTerminfo() : Capabilities{};
}

void ScreenWriter::setSize(int lines, int columns) {
  lines_ = lines;
  columns_ = columns;
}

void ScreenWriter::forget() {
  shownValid_ = false;
  shownBorder_ = -1;
  cursorVisible_ = -1;
  penKnown_ = false;
  atRow_ = atColumn_ = -1;
}

void ScreenWriter::leave() {
  control(caps_.resetAttributes.c_str());
  control(caps_.showCursor.c_str());
  penKnown_ = false;
  cursorVisible_ = -1;
}

void ScreenWriter::park() {
  atRow_ = atColumn_ = -1;
  moveTo(lines_ - 1, 0);
}

void ScreenWriter::control(const char* text) {
  if (text == nullptr || *text == '\0') return;
  std::string paced;
  if (caps_.pacesItself && std::strstr(text, "$<") != nullptr) {
    paced = withMandatoryPaddingOnly(text);
    text = paced.c_str();
  }
  // Through tputs: it turns the padding marks of older terminals into delays.
  gControlOut = &out_;
  tputs(text, 1, appendControl);
  gControlOut = nullptr;
}

void ScreenWriter::emitParameter(const std::string& capability, int value) {
  if (capability.empty()) return;
  control(tiparm(capability.c_str(), value));
}

void ScreenWriter::moveTo(int row, int column) {
  if (row == atRow_ && column == atColumn_) return;
  if (caps_.cursorAddress.empty()) return;
  const char* address = nullptr;
  // A step or a few back on the same row (a Backspace): the cursor-left control is shorter.
  // No terminal's cursor address is under 4 bytes, so up to 3 need no comparison.
  if (row == atRow_ && atColumn_ > column && !caps_.cursorLeft.empty()) {
    const auto back = static_cast<std::size_t>(atColumn_ - column);
    const std::size_t left = back * caps_.cursorLeft.size();
    if (left > 3) address = tiparm(caps_.cursorAddress.c_str(), row, column);
    if (left <= 3 || left < std::strlen(address)) {
      for (std::size_t i = 0; i < back; ++i) control(caps_.cursorLeft.c_str());
      atColumn_ = column;
      return;
    }
  }
  if (address == nullptr) address = tiparm(caps_.cursorAddress.c_str(), row, column);
  control(address);
  atRow_ = row;
  atColumn_ = column;
}

ScreenWriter::Pen ScreenWriter::penFor(std::uint8_t attribute) const {
  Pen pen;
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  pen.blink = (attribute & 0x80) != 0;
  switch (caps_.depth) {
    case ColourDepth::Mono:
      pen.bold = foreground >= 8;
      pen.reverse = background != 0;
      break;
    case ColourDepth::Eight:
      pen.bold = foreground >= 8;
      [[fallthrough]];
    default:
      pen.foreground = terminalColour(caps_.depth, foreground);
      pen.background = terminalColour(caps_.depth, background);
  }
  return pen;
}

ScreenWriter::Pen ScreenWriter::borderPen(int border) const {
  Pen pen;
  if (caps_.depth != ColourDepth::Mono) {
    pen.foreground = terminalColour(caps_.depth, border);
    pen.background = terminalColour(caps_.depth, border);
  }
  return pen;
}

void ScreenWriter::usePen(const Pen& pen) {
  if (penKnown_ && pen == pen_) return;
  const bool dropsAttribute = !penKnown_ || (pen_.bold && !pen.bold) ||
                              (pen_.blink && !pen.blink) || (pen_.reverse && !pen.reverse) ||
                              (pen_.foreground >= 0 && pen.foreground < 0) ||
                              (pen_.background >= 0 && pen.background < 0);
  if (dropsAttribute) {
    control(caps_.resetAttributes.c_str());
    pen_ = Pen{};
  }
  if (pen.bold && !pen_.bold) control(caps_.bold.c_str());
  if (pen.blink && !pen_.blink) control(caps_.blink.c_str());
  if (pen.reverse && !pen_.reverse) control(caps_.reverse.c_str());
  if (pen.foreground >= 0 && pen.foreground != pen_.foreground) {
    emitParameter(caps_.setForeground, pen.foreground);
  }
  if (pen.background >= 0 && pen.background != pen_.background) {
    emitParameter(caps_.setBackground, pen.background);
  }
  pen_ = pen;
  penKnown_ = true;
}

void ScreenWriter::put(int row, int column, const Pen& pen, char32_t glyph) {
  if (caps_.lastCellScrolls && row == lines_ - 1 && column == columns_ - 1) return;
  moveTo(row, column);
  usePen(pen);
  if (glyph < 0x80) {
    out_.push_back(static_cast<char>(glyph));
  } else {
    out_.append(utf8(glyph));
  }
  // At the right edge the terminal's cursor is in a state best not relied on.
  atColumn_ = column + 1 < columns_ ? column + 1 : -1;
}

void ScreenWriter::showCursor(bool shown) {
  if (cursorVisible_ == static_cast<int>(shown)) return;
  control(shown ? caps_.showCursor.c_str() : caps_.hideCursor.c_str());
  cursorVisible_ = shown ? 1 : 0;
}

void ScreenWriter::clearAll(const Pen& pen) {
  control(caps_.resetAttributes.c_str());
  pen_ = Pen{};
  penKnown_ = true;
  usePen(pen);
  control(caps_.clearScreen.c_str());
  atRow_ = atColumn_ = -1;
  shownValid_ = false;
}

void ScreenWriter::fillMargins(int border, bool afterClear) {
  const int top = (lines_ - kRows) / 2;
  const int left = (columns_ - kColumns) / 2;
  const Pen pen = borderPen(border);
  // An erase paints the default colours on any terminal, and the pen's background where the
  // terminal has back-colour erase: then a row's margin is one control, whatever its width.
  const bool erases = pen == Pen{} || caps_.backColourErase;
  shownBorder_ = border;
  if (afterClear && erases) return;  // the clear painted them
  const auto [firstLine, endLine] = drawnRange(lines_, kDrawnLines);
  const auto [firstColumn, endColumn] = drawnRange(columns_, kDrawnColumns);
  if (erases && !caps_.clearToEnd.empty()) {
    usePen(pen);
    for (int y = firstLine; y < endLine; ++y) {
      if (y < top || y >= top + kRows) {
        moveTo(y, 0);
        control(caps_.clearToEnd.c_str());
        continue;
      }
      if (left > 0) {
        if (!caps_.clearToStart.empty()) {
          moveTo(y, left - 1);
          control(caps_.clearToStart.c_str());
        } else {
          for (int x = 0; x < left; ++x) put(y, x, pen, U' ');
        }
      }
      if (left + kColumns < columns_) {
        moveTo(y, left + kColumns);
        control(caps_.clearToEnd.c_str());
      }
    }
    return;
  }
  for (int y = firstLine; y < endLine; ++y) {
    const bool inside = y >= top && y < top + kRows;
    for (int x = firstColumn; x < endColumn; ++x) {
      if (inside && x == left) {
        x = left + kColumns - 1;
        continue;
      }
      put(y, x, pen, U' ');
    }
  }
}

void ScreenWriter::drawNotice() {
  clearAll(Pen{});
  const std::vector<std::string> lines = tooSmallNotice(lines_, columns_);
  const int top = std::max(0, (lines_ - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + static_cast<int>(i);
    if (row >= lines_) break;
    const std::string& text = lines[i];
    const int width = std::min(static_cast<int>(text.size()), columns_);
    const int left = std::max(0, (columns_ - width) / 2);
    for (int k = 0; k < width; ++k) put(row, left + k, Pen{}, static_cast<char32_t>(text[k]));
  }
  showCursor(false);
  noticeShown_ = true;
}

void ScreenWriter::draw(const Console& console, bool cursorShown, bool full) {
  if (lines_ < kRows || columns_ < kColumns) {
    if (full || !noticeShown_) drawNotice();
    return;
  }
  if (noticeShown_) {
    noticeShown_ = false;
    full = true;
  }
  if (!shownValid_) full = true;
  const int top = (lines_ - kRows) / 2;
  const int left = (columns_ - kColumns) / 2;
  const bool hasMargin = lines_ > kRows || columns_ > kColumns;
  const int border = console.borderColour() & 15;
  if (full) {
    // With back-colour erase the clear itself paints the margins in the border colour.
    clearAll(hasMargin && caps_.backColourErase ? borderPen(border) : Pen{});
    if (hasMargin) fillMargins(border, true);
  } else if (hasMargin && shownBorder_ != border) {
    fillMargins(border, false);
  }

  for (int r = 0; r < kRows; ++r) {
    // Most rows are as shown: one comparison of the row finds that out.
    if (shownValid_ &&
        std::memcmp(shown_[r].data(), console.cells()[r].data(), sizeof shown_[r]) == 0) {
      continue;
    }
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = console.cells()[r][c];
      if (shownValid_ && shown_[r][c] == cell) continue;
      shown_[r][c] = cell;
      put(top + r, left + c, penFor(cell.attribute), glyphOf(cell.glyph));
    }
  }
  shownValid_ = true;

  if (cursorShown) {
    const int row = std::clamp(console.cursorRow(), 1, kRows);
    const int column = std::clamp(console.cursorColumn(), 1, kColumns);
    moveTo(top + row - 1, left + column - 1);
    showCursor(true);
  } else {
    showCursor(false);
  }
}

}  // namespace zorbley::terminal
