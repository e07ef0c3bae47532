// SPDX-License-Identifier: GPL-2.0-or-later
// What the window needs of X beyond what SDL does: X protocol errors that must not end the
// program, the window destroyed by another client, the X server going away, what the right Alt
// key is in the keyboard's layout, and the window's place on the screen.
#pragma once

#include <SDL.h>

#include <optional>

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

// The key symbol the keyboard's layout gives the right Alt key (the key XKB names RALT) in the
// layout's current group; none when `window` is not on X or no key has that name.
std::optional<unsigned long> rightAltKeysym(SDL_Window* window);

// Before `window` is first shown: leaves its place to the window manager (SDL names the place
// it was created at as the user's choice, which window managers keep, so that every window
// would open at the same spot); without a window manager, moves it down and to the right of
// any window already at that spot, a step at a time, as far as the screen allows.
void placeWhenShown(SDL_Window* window);

}  // namespace zorbley::window::x11
