// SPDX-License-Identifier: GPL-2.0-or-later
// Bytes from the terminal to keys: UTF-8, ill-formed UTF-8, escape sequences known and unknown,
// and bytes that wait for more.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorbley::terminal {
namespace {

// What came out, as text: "c/s" for a key with code c and scan code s, "INT" and "TSTP" for the
// interrupt and the suspend. No entry for bytes that give nothing.
struct Decoding {
  std::vector<std::string> keys;
  bool waiting = false;
};

std::string describe(const TranslatedKey& key) {
  switch (key.action) {
    case KeyAction::Deliver:
      return std::to_string(key.key.code) + "/" + std::to_string(key.key.scan);
    case KeyAction::Interrupt:
      return "INT";
    case KeyAction::Suspend:
      return "TSTP";
    case KeyAction::Ignore:
      break;
  }
  return "";
}

// Feeds `pieces` one read at a time, decoding after each; `end` says no more bytes will come.
Decoding decode(const std::vector<std::string>& pieces, bool end = true) {
  KeyDecoder decoder(xtermKeySequences());
  Decoding run;
  const auto take = [&](bool noMore) {
    while (std::optional<Decoded> decoded = decoder.next(noMore)) {
      EXPECT_GT(decoded->length, 0u);
      if (decoded->key.action != KeyAction::Ignore) run.keys.push_back(describe(decoded->key));
    }
  };
  for (const std::string& piece : pieces) {
    decoder.feed(piece);
    take(false);
  }
  run.waiting = decoder.waiting();
  if (end) take(true);
  return run;
}

std::string joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) out += (out.empty() ? "" : " ") + key;
  return out;
}

// Keys by the characters they type (code/scan), for the expected runs.
const std::string A = "65/30", B = "66/48", C = "67/46", D = "68/32", E = "69/18", F = "70/33";
const std::string a = "97/30", b = "98/48", c = "99/46", d = "100/32", x = "120/45";
const std::string kBad = "0/0";  // a key without a character: U+FFFD's place
const std::string kEsc = "27/1", kEnter = "13/28", kLeftArrow = "0/75", kF1 = "0/59";

struct StreamCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

TEST(KeyDecoder, IllFormedUtf8GivesOneKeyPerMaximalSubpartAndLosesNothingAfter) {
  const StreamCase cases[] = {
      // The bytes of the name prompt that lost everything after the bad byte.
      {"stray bytes in a name",
       "\x41\xff\x42\x43\x20\x44\xc3\x45\x46",
       {A, kBad, B, C, "32/57", D, kBad, E, F}},
      // The Unicode Standard's examples of U+FFFD substitution (maximal subparts).
      {"truncated sequences",
       "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
       {a, kBad, kBad, kBad, b, kBad, c, kBad, kBad, d}},
      {"non-shortest forms",
       "\xc0\xaf\xe0\x80\xbf\xf0\x81\x82\x41",
       {kBad, kBad, kBad, kBad, kBad, kBad, kBad, kBad, A}},
      {"surrogates",
       "\xed\xa0\x80\xed\xbf\xbf\xed\xaf\x41",
       {kBad, kBad, kBad, kBad, kBad, kBad, kBad, kBad, A}},
      {"beyond U+10FFFF",
       "\xf4\x91\x92\x93\xff\x41\x80\xbf\x42",
       {kBad, kBad, kBad, kBad, kBad, A, kBad, kBad, B}},
      {"cut-off sequences in a row",
       "\xe1\x80\xe2\xf0\x91\x92\xf1\xbf\x41",
       {kBad, kBad, kBad, kBad, A}},
      // Well-formed: code page 437 letters, and characters it lacks (keys without a character).
      {"well-formed",
       "\xc3\xa9\xc2\xa3\xe2\x82\xac\xf0\x9f\x98\x80x",
       {"130/0", "156/0", kBad, kBad, x}},
  };
  for (const StreamCase& one : cases) {
    EXPECT_EQ(joined(decode({one.bytes}).keys), joined(one.keys)) << one.name;
    // The same bytes a read at a time give the same keys.
    std::vector<std::string> bytewise;
    for (char byte : one.bytes) bytewise.emplace_back(1, byte);
    EXPECT_EQ(joined(decode(bytewise).keys), joined(one.keys)) << one.name << ", byte by byte";
  }
}

TEST(KeyDecoder, ACharacterCutAtTheEndOfAReadWaitsForTheRest) {
  Decoding run = decode({"A\xe2\x82"}, false);
  EXPECT_EQ(joined(run.keys), A);
  EXPECT_TRUE(run.waiting);
  EXPECT_EQ(joined(decode({"A\xe2\x82", "\xac", "B"}).keys), joined({A, kBad, B}));
  EXPECT_EQ(joined(decode({"\xc3", "\xa9"}).keys), "130/0");
  // No more bytes: what waits is one key without a character.
  EXPECT_EQ(joined(decode({"A\xe2\x82"}).keys), joined({A, kBad}));
}

TEST(KeyDecoder, SequencesTheGameDoesNotUseGiveNothingAndTheKeysAfterThemArrive) {
  const StreamCase cases[] = {
      {"SGR mouse report",
       "\x1b[<0;10;10M"
       "a",
       {a}},
      {"SGR mouse release",
       "\x1b[<0;10;10m"
       "a",
       {a}},
      {"old-style mouse report",
       "\x1b[M !!"
       "a",
       {a}},
      {"focus in and out",
       "\x1b[I\x1b[O"
       "a",
       {a}},
      {"device attributes reply",
       "\x1b[?1;2c"
       "a",
       {a}},
      {"cursor position reply",
       "\x1b[12;40R"
       "a",
       {a}},
      {"bracketed paste",
       "\x1b[200~"
       "ab"
       "\x1b[201~"
       "c",
       {a, b, c}},
      {"intermediate bytes",
       "\x1b[1 q"
       "a",
       {a}},
      {"SS3 unknown",
       "\x1bOz"
       "a",
       {a}},
      {"OSC ended by BEL",
       "\x1b]11;rgb:0000/0000/0000\x07"
       "a",
       {a}},
      {"OSC ended by ST",
       "\x1b]0;title \xc3\xa9\x1b\\"
       "a",
       {a}},
      {"DCS",
       "\x1bP1$r0m\x1b\\"
       "a",
       {a}},
      {"OSC cut by a new sequence",
       "\x1b]0;ti\x1b[D"
       "a",
       {kLeftArrow, a}},
      {"CSI cut by a control", "\x1b[12\r", {kEnter}},
      {"CSI cut by a byte beyond ASCII", "\x1b[1\xc3\xa9", {"130/0"}},
  };
  for (const StreamCase& one : cases) {
    EXPECT_EQ(joined(decode({one.bytes}).keys), joined(one.keys)) << one.name;
    std::vector<std::string> bytewise;
    for (char byte : one.bytes) bytewise.emplace_back(1, byte);
    EXPECT_EQ(joined(decode(bytewise).keys), joined(one.keys)) << one.name << ", byte by byte";
  }
}

TEST(KeyDecoder, SpecialKeysEscAndAlt) {
  const StreamCase cases[] = {
      {"arrows, both forms",
       "\x1b[D\x1bOD\x1b[A\x1bOB\x1b[C",
       {kLeftArrow, kLeftArrow, "0/72", "0/80", "0/77"}},
      {"function keys", "\x1bOP\x1b[11~\x1b[[A\x1b[21~\x1b[24~", {kF1, kF1, kF1, "0/68", "0/134"}},
      {"editing keys",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[H\x1b[F",
       {"0/82", "0/83", "0/73", "0/81", "0/71", "0/79"}},
      // With Shift, Ctrl or Alt held: the key itself.
      {"modified keys", "\x1b[1;5D\x1b[1;2P\x1b[3;5~", {kLeftArrow, kF1, "0/83"}},
      {"Alt with a letter",
       "\x1b"
       "a",
       {kEsc, a}},
      {"Alt with a bracket, then Enter", "\x1b[\r", {kEsc, "91/26", kEnter}},
      {"Esc twice", "\x1b\x1b", {kEsc, kEsc}},
      {"Esc then a character beyond ASCII", "\x1b\xc3\xa9", {kEsc, "130/0"}},
      {"controls", "\x03\x1a\x7f\x08\r\t", {"INT", "TSTP", "8/14", "8/14", kEnter, "9/15"}},
  };
  for (const StreamCase& one : cases) {
    EXPECT_EQ(joined(decode({one.bytes}).keys), joined(one.keys)) << one.name;
  }
}

TEST(KeyDecoder, EscapeBytesWaitForMoreUntilNoMoreCome) {
  // Esc, or Esc and an introducer, may begin a sequence: they wait.
  for (const char* start : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;", "\x1b]0;ti", "\x1b[["}) {
    const Decoding run = decode({start}, false);
    EXPECT_TRUE(run.keys.empty()) << start + 1;
    EXPECT_TRUE(run.waiting) << start + 1;
  }
  // Then, when nothing follows in time.
  EXPECT_EQ(joined(decode({"\x1b"}).keys), kEsc);                      // a lone Esc
  EXPECT_EQ(joined(decode({"\x1b["}).keys), joined({kEsc, "91/26"}));  // Alt+[
  EXPECT_EQ(joined(decode({"\x1bO"}).keys), joined({kEsc, "79/24"}));  // Alt+O
  EXPECT_TRUE(decode({"\x1b[1;"}).keys.empty());                       // a cut-off sequence
  EXPECT_TRUE(decode({"\x1b]0;ti"}).keys.empty());
  // A sequence split across reads is still one key.
  EXPECT_EQ(joined(decode({"\x1b", "[", "1;5", "D", "a"}).keys), joined({kLeftArrow, a}));
}

TEST(KeyDecoder, TheTerminalsOwnKeyStringsComeFirst) {
  // A terminal whose F1 is not one of the common forms, and whose Home is one the common
  // forms read as another key.
  // The terminal's strings go first, then the common forms, as the terminal builds its table.
  std::vector<KeySequence> sequences = {
      {"\x1b[Q1", keys::function(1)}, {"\x1b[4~", keys::kHome}, {"\x7f", keys::kDelete}};
  for (KeySequence& common : xtermKeySequences()) sequences.push_back(std::move(common));
  KeyDecoder decoder(sequences);
  decoder.feed("\x1b[Q1\x1b[4~\x7f");
  std::vector<std::string> got;
  while (std::optional<Decoded> decoded = decoder.next(true)) {
    if (decoded->key.action != KeyAction::Ignore) got.push_back(describe(decoded->key));
  }
  // Single bytes stay characters: Delete is not taken from a one-byte string.
  EXPECT_EQ(joined(got), joined({kF1, "0/71", "8/14"}));
}

TEST(KeyDecoder, TheKeypadsApplicationCodesTypeItsCharactersWhateverTheTerminalCallsThem) {
  // xterm's description names five of them as keys without a character: ka1 Home, ka3 PgUp,
  // kb2 the centre, kc1 End, kc3 PgDn.
  KeyDecoder decoder(decoderSequences({{"\x1bOw", keys::kHome},
                                       {"\x1bOy", keys::kPageUp},
                                       {"\x1bOu", Key{0, 76}},
                                       {"\x1bOq", keys::kEnd},
                                       {"\x1bOs", keys::kPageDown},
                                       {"\x1bOM", keys::kEnter}}));
  // A PC's keypad with Num Lock on: the character and the keypad key's own scan code.
  const StreamCase cases[] = {
      {"digits",
       "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
       {"48/82", "49/79", "50/80", "51/81", "52/75", "53/76", "54/77", "55/71", "56/72", "57/73"}},
      {"point and operators",
       "\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo",
       {"46/83", "43/78", "45/74", "42/55", "47/53"}},
      {"the Linux console's and the VT220's + (their keypad's comma)", "\x1bOl", {"43/78"}},
      {"Enter", "\x1bOM", {kEnter}},
      {"the navigation keys' own codes, as with Num Lock off",
       "\x1b[F\x1bOH\x1b[2~\x1b[3~",
       {"0/79", "0/71", "0/82", "0/83"}},
      {"arrows and function keys as before", "\x1bOA\x1bOP\x1b[15~", {"0/72", kF1, "0/63"}},
      // The keypad's letters in the modified form are no keypad keys (CSI 1 ; 5 u: a report
      // of another keyboard protocol).
      {"modified forms", "\x1b[1;5u\x1b[1;2q\x1b[1;5A", {"0/72"}},
  };
  for (const StreamCase& one : cases) {
    decoder.feed(one.bytes);
    std::vector<std::string> got;
    while (std::optional<Decoded> decoded = decoder.next(true)) {
      if (decoded->key.action != KeyAction::Ignore) got.push_back(describe(decoded->key));
    }
    EXPECT_EQ(joined(got), joined(one.keys)) << one.name;
  }
}

TEST(KeyDecoder, AnEndlessSequenceIsHeldOnlyUpToItsLimitAndGivesNothingAsAWhole) {
  struct EndlessCase {
    const char* name;
    std::string start, filler, end;
  };
  const EndlessCase cases[] = {
      {"OSC ended by BEL", "\x1b]0;", "t", "\x07"},
      {"DCS ended by ST", "\x1bP", "q", "\x1b\\"},
      {"CSI with endless parameters", "\x1b[", "1", "A"},
      {"OSC cut by Esc", "\x1b]", "x", "\x1b[D"},
  };
  for (const EndlessCase& one : cases) {
    KeyDecoder decoder(xtermKeySequences());
    std::vector<std::string> got;
    std::size_t length = 0;
    const auto take = [&] {
      while (std::optional<Decoded> decoded = decoder.next(false)) {
        length += decoded->length;
        if (decoded->key.action != KeyAction::Ignore) got.push_back(describe(decoded->key));
      }
    };
    decoder.feed(one.start);
    const std::string read(4096, one.filler[0]);
    constexpr int kReads = 256;  // a megabyte
    for (int i = 0; i < kReads; ++i) {
      decoder.feed(read);
      take();
      ASSERT_LE(decoder.held(), KeyDecoder::kLongestHeld + read.size()) << one.name;
    }
    EXPECT_TRUE(got.empty()) << one.name;
    decoder.feed(one.end + "a");
    take();
    const bool cutByEsc = one.end[0] == '\x1b' && one.end[1] == '[';
    EXPECT_EQ(joined(got), cutByEsc ? joined({kLeftArrow, a}) : a) << one.name;
    EXPECT_EQ(length, one.start.size() + kReads * read.size() + one.end.size() + 1) << one.name;
    EXPECT_FALSE(decoder.waiting()) << one.name;
  }
}

}  // namespace
}  // namespace zorbley::terminal
