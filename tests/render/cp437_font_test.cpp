// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 characters and the glyphs read from a Unifont hex file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/render/builtin_font.h"
#include "platform/render/cp437.h"
#include "platform/render/font.h"
#include "tests/support/missing.h"

namespace zorbley::render {
namespace {

TEST(Cp437, KnownBytesShowTheirCharacters) {
  const struct {
    int byte;
    char32_t character;
  } cases[] = {{0, U' '},   {1, U'☺'},   {2, U'☻'},   {7, U'•'},    {13, U'♪'},
               {31, U'▼'},  {32, U' '},  {65, U'A'},  {126, U'~'},  {127, U'⌂'},
               {128, U'Ç'}, {158, U'₧'}, {176, U'░'}, {201, U'╔'},  {219, U'█'},
               {224, U'α'}, {246, U'÷'}, {254, U'■'}, {255, 0x00A0}};
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(cp437Character(static_cast<std::uint8_t>(c.byte))),
              static_cast<std::uint32_t>(c.character))
        << "byte " << c.byte;
  }
}

TEST(Cp437, EveryVisibleByteHasACharacterOfItsOwn) {
  std::set<char32_t> seen;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 32) continue;
    const char32_t c = cp437Character(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(seen.insert(c).second) << "byte " << byte << " repeats a character";
    EXPECT_FALSE(c < 32 || (c >= 127 && c < 160 && c != 0xA0)) << "byte " << byte;
  }
}

TEST(Cp437, TypedCharactersGiveTheirBytes) {
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;
    EXPECT_EQ(cp437Byte(cp437Character(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
  }
  // The pictographs stand for control codes: typing one gives nothing.
  for (int byte = 1; byte < 32; ++byte) {
    EXPECT_EQ(cp437Byte(cp437Character(static_cast<std::uint8_t>(byte))), std::nullopt)
        << "byte " << byte;
  }
  EXPECT_EQ(cp437Byte(U'⌂'), std::nullopt);
  EXPECT_EQ(cp437Byte(U'€'), std::nullopt);
  EXPECT_EQ(cp437Byte(U'\t'), std::nullopt);
  EXPECT_EQ(cp437Byte(U'β'), 225);  // looks like sharp s
  EXPECT_EQ(cp437Byte(U'μ'), 230);  // looks like the micro sign
}

// A hex file with a glyph for every wanted code point: row r of byte b is b ^ r, narrow.
std::string syntheticHex(int skipByte = -1, int wideByte = -1) {
  std::string text;
  char line[160];
  for (int byte = 1; byte < 255; ++byte) {
    if (byte == 32 || byte == skipByte) continue;
    const char32_t character = cp437Character(static_cast<std::uint8_t>(byte));
    std::snprintf(line, sizeof line, "%04X:", static_cast<unsigned>(character));
    text += line;
    for (int row = 0; row < kGlyphHeight; ++row) {
      const unsigned bits = static_cast<unsigned>(byte ^ row) & 0xFF;
      if (byte == wideByte) {
        // Each pixel doubled: narrowing gives the same glyph back.
        unsigned wide = 0;
        for (int x = 0; x < 8; ++x) {
          if (bits & (0x80u >> x)) wide |= 0xC000u >> (2 * x);
        }
        std::snprintf(line, sizeof line, "%04X", wide);
      } else {
        std::snprintf(line, sizeof line, "%02X", bits);
      }
      text += line;
    }
    text += '\n';
  }
  // A glyph for the blank: it must not show.
  text += "0020:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n";
  return text;
}

TEST(UnifontHex, ReadsEveryGlyphBitExact) {
  std::istringstream in(syntheticHex(-1, 200) + "garbage line\nZZZZ:00\n");
  const FontLoad load = parseUnifontHex(in);
  ASSERT_TRUE(load.font) << load.error;
  for (int byte = 0; byte < 256; ++byte) {
    const bool blank = byte == 0 || byte == 32 || byte == 255;
    for (int row = 0; row < kGlyphHeight; ++row) {
      const int expected = blank ? 0 : (byte ^ row) & 0xFF;
      ASSERT_EQ(load.font->glyphs[byte][row], expected) << "byte " << byte << " row " << row;
    }
  }
}

TEST(UnifontHex, WideGlyphKeepsEveryLitColumnPair) {
  std::string text = syntheticHex();
  // U+263A (byte 1) again, 16 wide: only the right pixel of the first pair and the left one of
  // the last pair lit on row 0; later lines replace earlier ones.
  text += "263A:4001" + std::string(60, '0') + "\n";
  std::istringstream in(text);
  const FontLoad load = parseUnifontHex(in);
  ASSERT_TRUE(load.font);
  EXPECT_EQ(load.font->glyphs[1][0], 0x81);
  EXPECT_EQ(load.font->glyphs[1][1], 0);
}

TEST(UnifontHex, MissingGlyphIsNamed) {
  std::istringstream in(syntheticHex(246));
  const FontLoad load = parseUnifontHex(in);
  EXPECT_FALSE(load.font);
  EXPECT_NE(load.error.find("1 of the 253"), std::string::npos) << load.error;
  EXPECT_NE(load.error.find("U+00F7"), std::string::npos) << load.error;
}

TEST(UnifontHex, BitmapOfTheWrongLengthDoesNotCount) {
  std::string text = syntheticHex(1);
  text += "263A:00FF00\n";
  std::istringstream in(text);
  const FontLoad load = parseUnifontHex(in);
  EXPECT_FALSE(load.font);
  EXPECT_NE(load.error.find("U+263A"), std::string::npos) << load.error;
}

// The file as the program reads a --font file: through the reader, a piece at a time.
FontLoad parseFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return parseUnifontHex(in);
}

TEST(UnifontHex, DebianUnifontHasTheSmilingFace) {
  const char* path = "/usr/share/unifont/unifont.hex";
  if (!std::filesystem::exists(path)) ZORBLEY_SKIP_UNLESS_CI(std::string("no ") + path);
  const FontLoad load = parseFile(path);
  ASSERT_TRUE(load.font) << load.error;
  const Glyph face = {0x00, 0x00, 0x00, 0x00, 0x3C, 0x42, 0x81, 0xA5,
                      0x81, 0xA5, 0x99, 0x42, 0x3C, 0x00, 0x00, 0x00};
  EXPECT_EQ(load.font->glyphs[1], face);
  Glyph full;
  full.fill(0xFF);
  EXPECT_EQ(load.font->glyphs[219], full);
  EXPECT_EQ(load.font->glyphs[255], Glyph{});
}

// The glyphs built into the program are Unifont's: the same smiling face and full block as the
// file, and every glyph as the file has it.
TEST(FontLoad, WithoutAFileTheBuiltInGlyphsAreUnifonts) {
  const Font& builtIn = builtinFont();
  const Glyph face = {0x00, 0x00, 0x00, 0x00, 0x3C, 0x42, 0x81, 0xA5,
                      0x81, 0xA5, 0x99, 0x42, 0x3C, 0x00, 0x00, 0x00};
  EXPECT_EQ(builtIn.glyphs[1], face);
  EXPECT_EQ(builtIn.glyphs[0], Glyph{});
  const char* path = "/usr/share/unifont/unifont.hex";
  if (!std::filesystem::exists(path)) ZORBLEY_SKIP_UNLESS_CI(std::string("no ") + path);
  const FontLoad file = parseFile(path);
  ASSERT_TRUE(file.font) << file.error;
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(builtIn.glyphs[byte], file.font->glyphs[byte]) << "byte " << byte;
  }
}

// However the file is cut into pieces as it is read, the same glyphs; the last line needs no
// newline, and a Windows line end is still a line end.
TEST(UnifontHex, PiecesOfAnySizeGiveTheSameFont) {
  std::string text = syntheticHex();
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.insert(at, "\r");
  }
  text.pop_back();  // the last newline
  std::istringstream whole(text);
  const FontLoad expected = parseUnifontHex(whole);
  ASSERT_TRUE(expected.font) << expected.error;
  for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{255}, text.size()}) {
    UnifontHexReader reader;
    for (std::size_t at = 0; at < text.size(); at += size) {
      ASSERT_TRUE(reader.take(std::string_view(text).substr(at, size))) << "pieces of " << size;
    }
    const FontLoad load = reader.finish();
    ASSERT_TRUE(load.font) << "pieces of " << size << ": " << load.error;
    EXPECT_EQ(load.font->glyphs, expected.font->glyphs) << "pieces of " << size;
  }
}

// What is not a font is refused, and the reason named; the reader stops at the first fault.
TEST(UnifontHex, WhatIsNoFontIsRefusedWithItsReason) {
  const std::string font = syntheticHex();
  const std::string longest = "263A:" + std::string(251, '0');  // 256 bytes: still a line
  const struct {
    const char* what;
    std::string text;
    const char* error;  // "" for a font
  } cases[] = {
      {"text without a glyph", "hello\nworld\n", "is not a Unifont .hex file"},
      {"nothing", "", "is not a Unifont .hex file"},
      {"a zero byte", "0041:" + std::string(32, '0') + "\n" + std::string(10, '\0'),
       "is not a Unifont .hex file"},
      {"binary before the glyphs",
       "\x7F"
       "ELF\x02\x01\x01\n" +
           font,
       "is not a Unifont .hex file"},
      {"a long first line", std::string(1000, 'x'),
       "cannot be used: line 1 is too long (more than 256 bytes)"},
      {"a long third line", "a\nb\n" + longest + "0\n" + font,
       "cannot be used: line 3 is too long (more than 256 bytes)"},
      {"a line of 256 bytes", longest + "\n" + font, ""},
      {"the smiling face missing", font.substr(font.find('\n') + 1),
       "cannot be used: it lacks 1 of the 253 glyphs needed: U+263A"},
      {"one glyph only", "0041:" + std::string(32, '0') + "\n",
       "cannot be used: it lacks 252 of the 253 glyphs needed: U+263A U+263B U+2665 U+2666 "
       "U+2663 U+2660 U+2022 U+25D8 and 244 more"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    const FontLoad load = parseUnifontHex(in);
    EXPECT_EQ(load.error, c.error) << c.what;
    EXPECT_EQ(load.font.has_value(), *c.error == '\0') << c.what;
  }
}

// More than 64 MB is refused as soon as it is reached, however short its lines.
TEST(UnifontHex, MoreThan64MegabytesIsRefused) {
  std::string megabyte;
  while (megabyte.size() < (std::size_t{1} << 20)) megabyte += std::string(63, ' ') + "\n";
  UnifontHexReader reader;
  int taken = 0;
  while (taken < 100 && reader.take(megabyte)) ++taken;
  EXPECT_EQ(taken, 64);
  EXPECT_EQ(reader.finish().error, "is too large (more than 64 MB)");
}

}  // namespace
}  // namespace zorbley::render
