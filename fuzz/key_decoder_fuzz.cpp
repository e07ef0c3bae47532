// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's key decoder on any byte stream. The first byte sets how the stream is cut
// into reads and whether the wait for more runs out between them; the rest is the stream.
//
// Held to its rules: the runs it decodes cover the stream, in order, each at least one byte;
// each run is one key or none; a printable ASCII byte that starts a run is that character's
// key, whatever came before; a run of bytes beyond ASCII is one well-formed UTF-8 character
// (its code page 437 byte, or a key without a character) or one maximal ill-formed
// subsequence (a key without a character), as the Unicode Standard's table of well-formed
// sequences says; an escape run is the Esc key alone, or a whole sequence of its kind; and,
// while the wait never runs out, the keys do not depend on how the stream was cut into reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/key_decoder.h"

namespace zorbley::fuzz {
namespace {

using terminal::Decoded;
using terminal::KeyAction;
using terminal::KeyDecoder;

// The Unicode Standard's well-formed UTF-8 byte sequences (its Table 3-7): byte ranges for
// each position.
struct WellFormed {
  std::size_t length;
  std::uint8_t low[4], high[4];
};
constexpr WellFormed kWellFormed[] = {
    {2, {0xC2, 0x80}, {0xDF, 0xBF}},
    {3, {0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}},
    {3, {0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}},
    {3, {0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}},
    {3, {0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}},
    {4, {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}},
    {4, {0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}},
    {4, {0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}},
};

bool fits(const WellFormed& form, std::string_view bytes) {
  if (bytes.size() > form.length) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c < form.low[i] || c > form.high[i]) return false;
  }
  return true;
}
// Whether `bytes` is the start (or the whole) of a well-formed sequence.
bool startsWellFormed(std::string_view bytes) {
  for (const WellFormed& form : kWellFormed) {
    if (fits(form, bytes)) return true;
  }
  return false;
}
bool wellFormed(std::string_view bytes) {
  for (const WellFormed& form : kWellFormed) {
    if (bytes.size() == form.length && fits(form, bytes)) return true;
  }
  return false;
}
char32_t valueOf(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  char32_t value = bytes.size() == 2 ? lead & 0x1F : bytes.size() == 3 ? lead & 0x0F : lead & 0x07;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    value = value << 6 | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
  }
  return value;
}

struct Item {
  Decoded decoded;
  std::size_t at;  // where in the stream its run starts
};

std::string describe(std::string_view stream, const Item& item) {
  return "run at " + std::to_string(item.at) + " of " + std::to_string(item.decoded.length) +
         " bytes \"" + shown(stream.substr(item.at, item.decoded.length)) + "\" action " +
         std::to_string(static_cast<int>(item.decoded.key.action)) + " key " +
         std::to_string(item.decoded.key.key.code) + "/" +
         std::to_string(item.decoded.key.key.scan) + " in \"" + shown(stream) + "\"";
}

const std::vector<terminal::KeySequence>& sequences() {
  static const std::vector<terminal::KeySequence> all = terminal::decoderSequences({});
  return all;
}

bool known(std::string_view run) {
  for (const terminal::KeySequence& sequence : sequences()) {
    if (sequence.bytes == run) return true;
  }
  return false;
}

// Decodes `stream` cut into reads of `piece` bytes (0: one read); with `expire`, the wait for
// more runs out after every read.
std::vector<Item> decode(std::string_view stream, std::size_t piece, bool expire) {
  // One decoder for every input: each decoding leaves it empty (checked below), as new.
  static KeyDecoder decoder(sequences());
  std::vector<Item> items;
  std::size_t at = 0;
  const auto take = [&](bool noMore) {
    while (std::optional<Decoded> decoded = decoder.next(noMore)) {
      items.push_back({*decoded, at});
      at += decoded->length;
    }
  };
  if (piece == 0) piece = stream.size();
  for (std::size_t from = 0; from < stream.size(); from += piece) {
    decoder.feed(stream.substr(from, piece));
    take(false);
    if (expire) take(true);
  }
  take(true);
  FUZZ_CHECK(!decoder.waiting(), "bytes left waiting in \"" + shown(stream) + "\"");
  return items;
}

void checkRuns(std::string_view stream, const std::vector<Item>& items, bool expired) {
  std::size_t covered = 0;
  for (std::size_t n = 0; n < items.size(); ++n) {
    const Item& item = items[n];
    const Decoded& d = item.decoded;
    const auto what = [&] { return describe(stream, item); };
    FUZZ_CHECK(item.at == covered && d.length >= 1, what());
    covered += d.length;
    FUZZ_CHECK(covered <= stream.size(), what());
    const std::string_view run = stream.substr(item.at, d.length);
    const auto first = static_cast<std::uint8_t>(run[0]);
    const bool delivered = d.key.action == KeyAction::Deliver;
    const bool last = covered == stream.size();
    const std::uint8_t after = last ? 0 : static_cast<std::uint8_t>(stream[covered]);

    if (first >= 0x20 && first < 0x7F) {
      FUZZ_CHECK(d.length == 1 && delivered && d.key.key.code == first, what());
    } else if (first < 0x80 && first != 0x1B) {
      FUZZ_CHECK(d.length == 1, what());  // a control character is one key, or none
    } else if (first >= 0x80) {
      FUZZ_CHECK(delivered && d.length <= 4, what());
      for (char c : run) FUZZ_CHECK(static_cast<std::uint8_t>(c) >= 0x80, what());
      if (wellFormed(run)) {
        const char32_t value = valueOf(run);
        if (d.key.key.code != 0) {
          FUZZ_CHECK(terminal::byteOf(value) == d.key.key.code, what());
        } else {
          FUZZ_CHECK(!terminal::byteOf(value).has_value(), what());
        }
      } else {
        // A maximal subpart: a lone byte that starts nothing, or the start of a well-formed
        // sequence that the next byte does not go on with (or that the stream or the wait
        // cut short).
        FUZZ_CHECK(d.key.key == (Key{0, 0}), what());
        if (d.length > 1 || startsWellFormed(run)) {
          FUZZ_CHECK(startsWellFormed(run), what());
          const bool cut = last || expired;
          FUZZ_CHECK(cut || !startsWellFormed(std::string(run) + static_cast<char>(after)), what());
        }
      }
    } else {  // Esc
      if (d.length == 1) {
        FUZZ_CHECK(delivered && d.key.key.code == 27, what());
        continue;
      }
      if (delivered && known(run)) continue;  // a key string of the table, whatever its form
      FUZZ_CHECK(!delivered || d.key.key.code == 0, what());
      const char introducer = run[1];
      if (introducer == '[' || introducer == 'O') {
        const bool mouse = introducer == '[' && d.length >= 3 && run[2] == 'M';
        const std::size_t body = mouse ? 3 : d.length;
        for (std::size_t i = 2; i + 1 < body; ++i) {
          const auto c = static_cast<std::uint8_t>(run[i]);
          FUZZ_CHECK(c >= 0x20 && c <= 0x3F, what());
        }
        const auto end = static_cast<std::uint8_t>(run[body - 1]);
        const bool complete = end >= 0x40 && end <= 0x7E && body > 2;
        // Whole, or cut short by a byte that cannot go on with it, by the stream's end or by
        // the wait.
        FUZZ_CHECK(complete || last || expired || after < 0x20 || after > 0x7E, what());
        if (mouse && !last && !expired) FUZZ_CHECK(d.length == 6, what());
      } else {
        FUZZ_CHECK(introducer == ']' || introducer == 'P' || introducer == '_' ||
                       introducer == '^' || introducer == 'X',
                   what());
        const bool bell = run.back() == '\x07';
        const bool st = d.length >= 4 && run.substr(d.length - 2) == "\x1b\\";
        FUZZ_CHECK(bell || st || last || expired || after == 0x1B, what());
      }
    }
  }
  FUZZ_CHECK(covered == stream.size(),
             "the runs cover " + std::to_string(covered) + " of \"" + shown(stream) + "\"");
}

}  // namespace
}  // namespace zorbley::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorbley::fuzz;
  if (size < 1 || size > 65536) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const bool expire = (data[0] & 0x80) != 0;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<Item> whole = decode(stream, 0, false);
  checkRuns(stream, whole, false);
  if (!expire) {
    // Cut into reads, with time enough for the rest: the same runs.
    const std::vector<Item> cut = decode(stream, piece, false);
    FUZZ_CHECK(cut.size() == whole.size(), "reads of " + std::to_string(piece) + " in \"" +
                                               shown(stream) + "\" changed the keys");
    for (std::size_t i = 0; i < cut.size(); ++i) {
      FUZZ_CHECK(cut[i].decoded == whole[i].decoded && cut[i].at == whole[i].at,
                 describe(stream, cut[i]) + " against " + describe(stream, whole[i]));
    }
  } else {
    checkRuns(stream, decode(stream, piece, true), true);
  }
  return 0;
}
