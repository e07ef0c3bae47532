// SPDX-License-Identifier: GPL-2.0-or-later
// The --font file as the window reads it: what is not a regular file is refused without
// reading it (or waiting on it), and a file is refused for what it holds with its reason.
#include "platform/window/font_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/builtin_font.h"
#include "tests/support/missing.h"

namespace zorbley::window {
namespace {

constexpr const char* kUnifont = "/usr/share/unifont/unifont.hex";

class FontFileTest : public ::testing::Test {
 protected:
  FontFileTest() {
    char name[] = "/tmp/zorbley-font-XXXXXX";
    folder = mkdtemp(name);
  }
  ~FontFileTest() override { std::filesystem::remove_all(folder); }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string folder;
};

// Each refusal names the file and what is wrong with it, on one line.
TEST_F(FontFileTest, WhatIsNoFontIsRefusedWithItsReason) {
  const std::string fifo = folder + "/fifo.hex";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string sparse = folder + "/large.hex";
  std::filesystem::resize_file(write("large.hex", ""), std::uintmax_t{65} << 20);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {"/nonexistent/zorbley-font.hex", "cannot be read"},
      {folder, "is a directory"},
      // A FIFO without a writer: refused at once, not waited on.
      {fifo, "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {sparse, "is too large (more than 64 MB)"},
      {write("newlines.hex", std::string(3 << 20, 'x')),
       "cannot be used: line 1 is too long (more than 256 bytes)"},
      {write("garbage.hex", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)),
       "is not a Unifont .hex file"},
      {write("text.hex", "hello\nworld\n"), "is not a Unifont .hex file"},
      {write("one.hex", "263A:000000003C4281A581A599423C000000\n"),
       "cannot be used: it lacks 252 of the 253 glyphs needed: U+263B U+2665 U+2666 U+2663 "
       "U+2660 U+2022 U+25D8 U+25CB and 244 more"},
  };
  for (const auto& c : cases) {
    const render::FontLoad load = readFontFile(c.path);
    EXPECT_FALSE(load.font) << c.path;
    EXPECT_EQ(load.error, "the font file " + c.path + " " + c.reason);
  }
}

TEST_F(FontFileTest, DebianUnifontLoadsAsTheBuiltInGlyphs) {
  if (!std::filesystem::exists(kUnifont)) ZORBLEY_SKIP_UNLESS_CI(std::string("no ") + kUnifont);
  const render::FontLoad load = loadFont(std::string(kUnifont));
  ASSERT_TRUE(load.font) << load.error;
  EXPECT_EQ(load.path, kUnifont);
  EXPECT_EQ(load.font->glyphs, render::builtinFont().glyphs);
}

TEST_F(FontFileTest, WithoutAFileTheBuiltInGlyphs) {
  const render::FontLoad load = loadFont(std::nullopt);
  ASSERT_TRUE(load.font);
  EXPECT_EQ(load.font->glyphs, render::builtinFont().glyphs);
}

}  // namespace
}  // namespace zorbley::window
