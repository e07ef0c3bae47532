// SPDX-License-Identifier: GPL-2.0-or-later
// The game in a web page: the whole program on the web platform. Its waits yield to the browser.
#include <emscripten.h>

#include <string>

#include "console/services.h"
#include "game/screens.h"
#include "platform/render/builtin_font.h"
#include "platform/web/host.h"
#include "platform/web/web_platform.h"

int main() {
  using namespace zorbley;
  web::WebClock clock;
  web::WebDisplay display(render::builtinFont(), clock);
  clock.setDisplay(&display);
  web::WebKeys keys;
  web::WebTone tone;
  Services io(Platform{display, keys, tone, clock});
  io.setTerminate([](int status, const std::string& report) {
    web::host::ended(status, report);
    emscripten_force_exit(status);
  });
  playGame(io);
  web::host::ended(0, std::string());
  return 0;
}
