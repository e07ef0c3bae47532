// The window game alone, as `zorbley --window --mute` runs it, for the screen check.
#include "platform/window/window_game.h"

int main() {
  zorbley::window::WindowOptions options;
  options.mute = true;
  return zorbley::window::runWindowGame(options);
}
