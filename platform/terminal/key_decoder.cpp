// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace zorbley::terminal {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr std::size_t kLongestKnown = 16;  // longer table entries are left out

Decoded deliver(Key key, std::size_t length) { return {{KeyAction::Deliver, key}, length}; }
Decoded nothing(std::size_t length) { return {{KeyAction::Ignore, {}}, length}; }
// A character the game cannot have, or bytes that are no character: a key without one.
Decoded noCharacter(std::size_t length) { return deliver(Key{0, 0}, length); }

unsigned char at(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

bool isParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& sequences) {
  std::set<std::string> seen;
  for (const KeySequence& sequence : sequences) {
    if (sequence.bytes.size() < 2 || static_cast<unsigned char>(sequence.bytes[0]) != kEsc ||
        sequence.bytes.size() > kLongestKnown) {
      continue;
    }
    if (seen.insert(sequence.bytes).second) table_.emplace_back(sequence.bytes, sequence.key);
    longest_ = std::max(longest_, sequence.bytes.size());
  }
  std::sort(table_.begin(), table_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

void KeyDecoder::feed(std::string_view bytes) {
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 4096) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<Decoded> KeyDecoder::next(bool noMore) {
  if (start_ >= buffer_.size()) return std::nullopt;
  const std::string_view bytes = std::string_view(buffer_).substr(start_);
  const unsigned char first = at(bytes, 0);
  Match match;
  if (first == kEsc) {
    match = decodeEscape(bytes, noMore);
  } else if (first >= 0x80) {
    match = decodeUtf8(bytes, noMore);
  } else {
    match = {Match::Kind::Done, {translateCharacter(first), 1}};
  }
  if (match.kind == Match::Kind::NeedMore) {
    dropHeld();
    return std::nullopt;
  }
  // The bytes dropped from the middle of a long sequence still count in its length.
  start_ += match.decoded.length - scan_.dropped;
  scan_ = {};
  return match.decoded;
}

// A sequence held beyond kLongestHeld: the bytes read past it are let go, and counted.
void KeyDecoder::dropHeld() {
  if (scan_.at <= kLongestHeld) return;
  const std::size_t past = scan_.at - kLongestHeld;
  buffer_.erase(start_ + kLongestHeld, past);
  scan_.at = kLongestHeld;
  scan_.dropped += past;
}

KeyDecoder::Match KeyDecoder::decodeUtf8(std::string_view bytes, bool noMore) const {
  const unsigned char lead = at(bytes, 0);
  // The well-formed sequences: the lead byte sets how many bytes follow and the range of the
  // first of them; the others are 80-BF.
  std::size_t follow = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return {Match::Kind::Done, noCharacter(1)};
  }
  for (std::size_t i = 1; i <= follow; ++i) {
    if (i >= bytes.size()) {
      if (!noMore) return {};
      return {Match::Kind::Done, noCharacter(i)};
    }
    const unsigned char c = at(bytes, i);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) {
      return {Match::Kind::Done, noCharacter(i)};  // `c` starts afresh
    }
    value = value << 6 | (c & 0x3F);
  }
  TranslatedKey key = translateCharacter(value);
  if (key.action == KeyAction::Ignore) key = {KeyAction::Deliver, Key{0, 0}};
  return {Match::Kind::Done, {key, follow + 1}};
}

bool KeyDecoder::isProperPrefix(std::string_view bytes) const {
  const auto it =
      std::lower_bound(table_.begin(), table_.end(), bytes,
                       [](const auto& entry, std::string_view b) { return entry.first < b; });
  return it != table_.end() && it->first.size() > bytes.size() &&
         std::string_view(it->first).substr(0, bytes.size()) == bytes;
}

std::optional<Key> KeyDecoder::lookUp(std::string_view sequence) const {
  const auto it =
      std::lower_bound(table_.begin(), table_.end(), sequence,
                       [](const auto& entry, std::string_view b) { return entry.first < b; });
  if (it != table_.end() && it->first == sequence) return it->second;
  return std::nullopt;
}

// A key with Shift, Alt or Ctrl in the xterm form: CSI 1 ; m X or CSI n ; m ~. It is the key
// without them, when that key has no character (arrows, editing and function keys): the
// keypad's letters in this form are other keys (CSI 1 ; 5 u is not the keypad's 5).
std::optional<Key> KeyDecoder::lookUpModified(std::string_view sequence) const {
  if (sequence.size() < 5 || sequence[1] != '[') return std::nullopt;
  const char final = sequence.back();
  const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  const std::size_t semicolon = parameters.find(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  const std::string_view number = parameters.substr(0, semicolon);
  if (!isDigits(number) || !isDigits(parameters.substr(semicolon + 1))) return std::nullopt;
  std::optional<Key> key;
  if (final == '~') {
    key = lookUp("\x1b[" + std::string(number) + "~");
  } else if (number == "1") {
    key = lookUp(std::string("\x1b[") + final);
    if (!key) key = lookUp(std::string("\x1bO") + final);
  }
  if (key && key->code != 0) return std::nullopt;
  return key;
}

// Esc and what follows: a key string of the table, a CSI or SS3 sequence, a string, or the
// Esc key itself (Alt with a key is Esc, then the key).
KeyDecoder::Match KeyDecoder::decodeEscape(std::string_view bytes, bool noMore) {
  if (scan_.at == 2) {  // not yet begun: the table's key strings may take it
    const Match key = decodeTableKey(bytes, noMore);
    if (key.kind == Match::Kind::NeedMore || key.decoded.length > 0) return key;
  }
  switch (at(bytes, 1)) {
    case '[':
    case 'O':
      return decodeControlSequence(bytes, noMore);
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
      return decodeString(bytes, noMore);
    default:
      return {Match::Kind::Done, deliver(keys::kEscape, 1)};
  }
}

// The terminal's own key strings come first: they need not follow the grammar of the
// sequences. Done with no length: none of them.
KeyDecoder::Match KeyDecoder::decodeTableKey(std::string_view bytes, bool noMore) const {
  if (!noMore && isProperPrefix(bytes)) return {};
  for (std::size_t length = std::min(bytes.size(), longest_); length >= 2; --length) {
    if (std::optional<Key> key = lookUp(bytes.substr(0, length))) {
      return {Match::Kind::Done, deliver(*key, length)};
    }
  }
  if (bytes.size() == 1)
    return noMore ? Match{Match::Kind::Done, deliver(keys::kEscape, 1)} : Match{};
  return {Match::Kind::Done, {}};
}

// A sequence that has not ended in the bytes held: more may come, or, with `noMore`, it counts
// as it stands (Esc with its introducer alone is Alt with that key).
KeyDecoder::Match KeyDecoder::unfinished(std::size_t length, bool noMore) const {
  if (!noMore) return {};
  if (length == 2 && scan_.dropped == 0) return {Match::Kind::Done, deliver(keys::kEscape, 1)};
  return {Match::Kind::Done, nothing(length + scan_.dropped)};
}

// CSI and SS3: parameters, then intermediates, then one final byte.
KeyDecoder::Match KeyDecoder::decodeControlSequence(std::string_view bytes, bool noMore) {
  for (std::size_t& i = scan_.at; i < bytes.size(); ++i) {
    const unsigned char c = at(bytes, i);
    if (isParameter(c)) {
      scan_.malformed = scan_.malformed || scan_.intermediates;
    } else if (isIntermediate(c)) {
      scan_.intermediates = true;
    } else if (isFinal(c)) {
      return finishControlSequence(bytes, i + 1, noMore);
    } else if (i == 2) {
      return {Match::Kind::Done, deliver(keys::kEscape, 1)};  // Alt with the introducer's key
    } else {
      return {Match::Kind::Done, nothing(i + scan_.dropped)};  // cut short: `c` starts afresh
    }
  }
  return unfinished(scan_.at, noMore);
}

// A whole CSI or SS3 sequence of `length` bytes: its key, or nothing.
KeyDecoder::Match KeyDecoder::finishControlSequence(std::string_view bytes, std::size_t length,
                                                    bool noMore) const {
  if (at(bytes, 1) == '[' && length == 3 && at(bytes, 2) == 'M') {
    // An old-style mouse report: three bytes of button and position follow.
    if (bytes.size() >= 6) return {Match::Kind::Done, nothing(6)};
    return noMore ? Match{Match::Kind::Done, nothing(bytes.size())} : Match{};
  }
  if (scan_.malformed || scan_.dropped > 0) {
    return {Match::Kind::Done, nothing(length + scan_.dropped)};
  }
  const std::string_view sequence = bytes.substr(0, length);
  std::optional<Key> key = lookUp(sequence);
  if (!key) key = lookUpModified(sequence);
  return {Match::Kind::Done, key ? deliver(*key, length) : nothing(length)};
}

// OSC, DCS, APC, PM and SOS: a string up to BEL or ST (Esc \). Another Esc ends it and begins
// something new.
KeyDecoder::Match KeyDecoder::decodeString(std::string_view bytes, bool noMore) {
  for (std::size_t& i = scan_.at; i < bytes.size(); ++i) {
    const unsigned char c = at(bytes, i);
    if (c == 0x07) return {Match::Kind::Done, nothing(i + 1 + scan_.dropped)};
    if (c != kEsc) continue;
    if (i + 1 >= bytes.size()) break;  // looked at again with the next byte
    if (bytes[i + 1] == '\\') return {Match::Kind::Done, nothing(i + 2 + scan_.dropped)};
    return {Match::Kind::Done, nothing(i + scan_.dropped)};
  }
  return unfinished(scan_.at, noMore);
}

}  // namespace zorbley::terminal
