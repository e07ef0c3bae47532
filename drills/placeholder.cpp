// Stand-ins until the drills are built: a drill shows one line and goes back to the menu.
#include "drills/drill_engine.h"

namespace zorbley {

const DrillRules AdditionRules{"A", {"", "", "", "", "", ""}, 4, 6, "", "", 28, "", 31, 35, " + ",
                               nullptr, nullptr};

const DrillRules* drillRulesFor(const std::string&) { return &AdditionRules; }

Screen runDrill(Game& game, const Screen&) {
  game.io.clearScreen();
  game.io.locate(12, 20);
  game.io.printText("This drill is not ready yet. Press a key.");
  game.io.readKeys(1);
  return mainMenu(MenuEntry::Full);
}

Screen finishPairGame(Game&, const Screen&) { return mainMenu(MenuEntry::WithoutGreeting); }

}  // namespace zorbley
