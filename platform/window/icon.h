// SPDX-License-Identifier: GPL-2.0-or-later
// The program's icon: a smiling face like the glyph of code 1, yellow on blue. The same
// picture is installed for the desktop (share/icons, made by scripts/make-icons.py).
#pragma once

#include <array>
#include <string_view>

namespace zorbley::window {

inline constexpr int kIconSize = 16;
inline constexpr std::array<std::string_view, kIconSize> kIconRows = {
    "................",  //
    ".....######.....",  //
    "...##......##...",  //
    "..#..........#..",  //
    ".#............#.",  //
    ".#...##..##...#.",  //
    "#....##..##....#",  //
    "#..............#",  //
    "#..............#",  //
    "#..#........#..#",  //
    "#...#......#...#",  //
    ".#...######...#.",  //
    ".#............#.",  //
    "..#..........#..",  //
    "...##......##...",  //
    ".....######.....",  //
};
inline constexpr int kIconInk = 14;   // yellow
inline constexpr int kIconPaper = 1;  // blue

}  // namespace zorbley::window
