// SPDX-License-Identifier: GPL-2.0-or-later
// What the window needs of X beyond what SDL does: X protocol errors that must not end the
// program, the window destroyed by another client, and the X server going away.
#pragma once

#include <SDL.h>

namespace zorbley::window::x11 {

// Before SDL opens the display (SDL keeps the error handler it finds and puts it back when it
// closes the display): a protocol error is let pass, for on X the window's requests can race
// its own closing, or another client may have destroyed it; and losing the connection to the
// server ends the program at once with one line on standard error and kDisplayLostStatus,
// instead of Xlib's own lines and status 1.
void prepare();

// Watches `window`, when it is on X, for another client destroying it.
void watch(SDL_Window* window);
void unwatch();

// Whether the watched window has been destroyed by another client.
bool windowGone();

// Whether `window` is on X with no window manager that follows the desktop conventions
// (EWMH), which is what makes SDL's full screen work: without one the program sizes the
// window itself.
bool withoutWindowManager(SDL_Window* window);

}  // namespace zorbley::window::x11
