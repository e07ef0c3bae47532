// SPDX-License-Identifier: GPL-2.0-or-later
// What the real platform knows of sound output before it loads the sound library: whether any
// could be there.
#pragma once

namespace zorbley::audio {

// Whether any sound output could be there: a sound server's socket, a sound card's device
// files, or a driver named by the user. Without one, starting SDL's audio only costs time and
// memory to find out that there is none.
bool soundMayExist();

}  // namespace zorbley::audio
