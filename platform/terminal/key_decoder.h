// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes a terminal sends, turned into keys: UTF-8 characters, control characters, and the
// escape sequences of special keys. Plain C++ with no terminal library, so that it can be
// driven byte by byte by tests and by the fuzzer.
//
// Rules:
// - A well-formed UTF-8 character is one key (translateCharacter); one that code page 437
//   lacks is a key with character code 0.
// - Each maximal ill-formed UTF-8 subsequence (as U+FFFD substitution counts them) is one key
//   with character code 0; the bytes after it are decoded afresh.
// - An escape sequence in the key table is its key. Any other complete CSI or SS3 sequence
//   (any parameters and intermediates), OSC, DCS, APC, PM and SOS string up to its terminator,
//   and an old-style mouse report is consumed whole and gives nothing. A sequence cut short
//   by a byte that cannot continue it gives nothing; that byte is decoded afresh.
// - Esc followed by anything that does not begin a sequence is the Esc key, and the next byte
//   is decoded afresh (so Alt+letter is Esc, then the letter).
// - Bytes that may still become a longer sequence wait in the decoder; when no more come
//   (next(true)), a lone Esc is Esc, Esc with only an introducer is Esc and then the
//   introducer's character, an unfinished sequence gives nothing and an unfinished UTF-8
//   character is one key with code 0.
// - Each byte is looked at once, however many reads a sequence takes. Of a CSI, SS3 or string
//   longer than kLongestHeld bytes only the first kLongestHeld are held: it still gives
//   nothing as a whole, once it ends, and its length counts every byte of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/key_map.h"

namespace zorbley::terminal {

// What a run of bytes decoded to.
struct Decoded {
  TranslatedKey key;       // KeyAction::Ignore: the bytes give no key
  std::size_t length = 0;  // how many bytes it took
  friend bool operator==(const Decoded&, const Decoded&) = default;
};

class KeyDecoder {
 public:
  // The longest run of a sequence held; no terminal report comes near it.
  static constexpr std::size_t kLongestHeld = 4096;

  // `sequences`: the special keys; the first of two entries with the same bytes wins. Entries
  // that do not start with Esc are left out (single bytes are characters).
  explicit KeyDecoder(const std::vector<KeySequence>& sequences);

  // Bytes read from the terminal, in order.
  void feed(std::string_view bytes);
  // The next decoded run, or none when no bytes are held or the held ones may still grow into
  // a longer sequence. With `noMore`, bytes that wait for more are decoded as they stand.
  std::optional<Decoded> next(bool noMore = false);
  // Bytes are held that wait for more (see next).
  bool waiting() const { return start_ < buffer_.size(); }
  // How many bytes are held.
  std::size_t held() const { return buffer_.size() - start_; }

 private:
  struct Match {
    enum class Kind { NeedMore, Done } kind = Kind::NeedMore;
    Decoded decoded;
  };
  // How far the sequence at start_ has been read, so that the next read goes on from there.
  struct Scan {
    std::size_t at = 2;          // the next byte to look at, after Esc and the introducer
    bool intermediates = false;  // CSI and SS3: an intermediate byte has come
    bool malformed = false;      // CSI and SS3: a parameter byte came after one
    std::size_t dropped = 0;     // bytes past kLongestHeld, no longer held
  };
  Match decodeEscape(std::string_view bytes, bool noMore);
  Match decodeTableKey(std::string_view bytes, bool noMore) const;
  Match decodeControlSequence(std::string_view bytes, bool noMore);
  Match decodeString(std::string_view bytes, bool noMore);
  Match finishControlSequence(std::string_view bytes, std::size_t length, bool noMore) const;
  Match unfinished(std::size_t length, bool noMore) const;
  void dropHeld();
  Match decodeUtf8(std::string_view bytes, bool noMore) const;
  std::optional<Key> lookUp(std::string_view sequence) const;
  std::optional<Key> lookUpModified(std::string_view sequence) const;
  bool isProperPrefix(std::string_view bytes) const;

  std::vector<std::pair<std::string, Key>> table_;  // sorted by bytes
  std::size_t longest_ = 0;                         // the longest entry's length
  std::string buffer_;
  std::size_t start_ = 0;  // the first byte not yet decoded
  Scan scan_;              // of the sequence at start_
};

}  // namespace zorbley::terminal
