// SPDX-License-Identifier: GPL-2.0-or-later
// The notice shown instead of the screen while the terminal is smaller than 80 x 25.
#pragma once

#include <string>
#include <vector>

namespace zorbley::terminal {

// The notice's lines for a terminal of `lines` x `columns`, wrapped at word breaks to fit its
// width (a word longer than the width is broken), at most `lines` of them.
std::vector<std::string> tooSmallNotice(int lines, int columns);

}  // namespace zorbley::terminal
