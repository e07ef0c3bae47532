// SPDX-License-Identifier: GPL-2.0-or-later
// Checks shared by the tests that run a program in a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <optional>

#include "tests/platform/terminal/pty_session.h"

namespace zorbley::test {

// The exit status of a program, 1000 + the signal for one killed by a signal, -1 for none.
inline int exitCode(std::optional<int> status) {
  if (!status) return -1;
  if (WIFEXITED(*status)) return WEXITSTATUS(*status);
  if (WIFSIGNALED(*status)) return 1000 + WTERMSIG(*status);
  return -2;
}

// The terminal's own settings, read from the pseudo-terminal, are as before the program ran,
// and the emulator shows the normal screen, the cursor and the default pen.
inline void expectRestored(const PtySession& pty) {
  const struct termios now = pty.modes();
  const struct termios& before = pty.modesAtStart();
  EXPECT_EQ(now.c_lflag, before.c_lflag) << "echo, line mode and signals";
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  EXPECT_EQ(now.c_cflag, before.c_cflag);
  EXPECT_EQ(now.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(now.c_cc[VTIME], before.c_cc[VTIME]);
  EXPECT_FALSE(pty.alternateScreen());
  EXPECT_TRUE(pty.cursorVisible());
  EXPECT_TRUE(pty.penIsDefault());
}

}  // namespace zorbley::test
