// SPDX-License-Identifier: GPL-2.0-or-later
// Signals on the terminal: those acted on in order on the game's thread (their handlers only
// note them and wake the wait), and a last resort for the crash signals, which gives the
// terminal back with async-signal-safe calls only and then lets the signal end the program
// as it would have without us.
#pragma once

#include <termios.h>

#include <functional>
#include <string>
#include <vector>

namespace zorbley::terminal {

using UndoSteps = std::vector<std::function<void()>>;

// Catches every signal whose default action ends the program and that can be acted on in
// order (interrupt, terminate, hang-up, quit, broken pipe, the user and timer signals, the
// limits, ...), and the window-size, stop and continue signals. A signal ignored at start
// stays ignored. The undo steps put the old dispositions back.
void catchSignals(UndoSteps& undo);
// The first signal caught that ends the program; 0 if none.
int leaveSignal();
// Whether the window size changed, a stop was asked for or the program was continued, since
// the last call; each call clears its flag.
bool takeResized();
bool takeSuspend();
bool takeContinued();
// The descriptor a handler writes a byte to, to end a wait; -1 for none.
void setWakeDescriptor(int fd);

// The last resort: on a crash signal (segmentation fault, bus error, arithmetic error, illegal
// instruction, abort, trap, bad system call), and when a sanitizer's runtime ends the program,
// `restore` is written to the terminal and `modes` set on it, once. Signals some runtime
// already handles are left to it (its death callback restores instead). The undo step disarms.
void armLastResort(const std::string& restore, const struct termios& modes, UndoSteps& undo);

}  // namespace zorbley::terminal
