// SPDX-License-Identifier: GPL-2.0-or-later
// The least a program can do to echo a key: raw mode, wait, read, write back. The figures
// program times it beside the game and the kernel's own echo, to show what waking a program
// for a key costs on the machine at hand.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

int main() {
  struct termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return 2;
  cfmakeraw(&modes);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  char bytes[64];
  for (;;) {
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, -1) < 0) return 1;
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) return 0;
    if (write(STDOUT_FILENO, bytes, static_cast<size_t>(n)) != n) return 1;
  }
}
