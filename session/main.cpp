// Stand-in entry point until the terminal platform exists.
#include <cstdio>

int main() {
  std::puts("Zorbley: the game is being built. Press Enter.");
  std::getchar();
  return 0;
}
