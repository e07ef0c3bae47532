// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu: the eight choices, the prompt and where each letter leads.
#include <array>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "console/letters.h"
#include "drills/drill_engine.h"
#include "game/screens.h"

namespace zorbley {

namespace {

using namespace colour;

// Draws the main menu, waits for one key and returns the screen that key leads to, which the
// caller then runs. One table holds the row, letter, text and target of the choices, so the
// drawing, the letters offered and the dispatch cannot drift apart. How much is drawn above the
// choices depends on the entry kind carried by the incoming screen.
constexpr int kChoiceColumn = 25;

struct Choice {
  int row;
  char letter;
  std::string_view rest;
  Screen next;
};

constexpr std::array<Choice, 8> kChoices{{
    {6, 'A', " d d", Screen{runDrill, MenuEntry::Full, &AdditionRules}},
    {8, 'S', " u b t r a c t", Screen{runDrill, MenuEntry::Full, &SubtractionRules}},
    {10, 'M', " u l t i p l y", Screen{runDrill, MenuEntry::Full, &MultiplicationRules}},
    {12, 'D', " i v i d e", Screen{runDrill, MenuEntry::Full, &DivisionRules}},
    {14, 'C', " h a n g e   P l a y e r   S t a t u s", Screen{changePlayers}},
    {16, 'E', " n d   T h e   S e s s i o n", Screen{endSession}},
    {18, 'I', " n f o r m a t i o n - Z o r b l e y   V e r  1.01", Screen{showInstructions}},
    {20, 'L', " icense, Legal and Registration Information", Screen{showLegalPages}},
}};

// The letters of the choices, in the menu's order.
constexpr std::array<char, kChoices.size()> kChoiceLetterArray = [] {
  // Built from the table at compile time, giving A, S, M, D, C, E, I, L, so a new row in the table
  // is offered without a second edit.
  std::array<char, kChoices.size()> letters{};
  for (std::size_t i = 0; i < kChoices.size(); ++i) letters[i] = kChoices[i].letter;
  return letters;
}();
// The array has no terminating zero, so the view needs the explicit length.
constexpr std::string_view kChoiceLetters{kChoiceLetterArray.data(), kChoiceLetterArray.size()};

// The plain form sets no colour and takes whatever is current; the highlighted form leaves yellow
// on blue behind, which runMainMenu replaces before the prompt.
void drawChoice(Services& io, const Choice& choice, bool highlighted) {
  const std::string letter(1, choice.letter);
  io.locate(choice.row, kChoiceColumn);
  if (highlighted) {
    io.setColour(kBrown, kBlue, kBlue);
    io.printText("[");
    io.setColour(kYellow, kBlue, kBlue);
    io.printText(letter);
    io.setColour(kBrown, kBlue, kBlue);
    io.printText("]");
    io.setColour(kYellow, kBlue, kBlue);
    io.printText(choice.rest);
  } else {
    io.printText("[" + letter + "]" + std::string(choice.rest));
  }
  io.endLine();
}

}  // namespace

Screen runMainMenu(Game& game, const Screen& self) {
  Services& io = game.io;
  Session& session = game.session;
  const bool colour = session.colourMode();
  // Other entries draw on the screen as they find it: finishPairGame clears it first, and
  // greetPair has its greeting there.
  if (self.entry == MenuEntry::Full) {
    io.clearScreen();
    if (colour) io.setColour(kLightGreen, kBlue, kBlue);
    io.locate(2, 20);
    io.printText("O.K. ");
    io.printText(session.currentPlayerName);
    io.printText(", what would you like to do?");
    io.endLine();
  }
  // greetPair has just written its greeting on row 4, so this heading would overwrite it.
  if (self.entry != MenuEntry::AfterPairGreeting) {
    session.zeroPairTotals();
    io.locate(4, 20);
    io.printText("Would you like to :");
    io.endLine();
  }
  for (const Choice& choice : kChoices) drawChoice(io, choice, session.menuHighlighting());
  if (colour) io.setColour(kLightCyan, kBlue, kBlue);
  if (session.playerCount == 1) {
    io.locate(22, 18);
    if (colour) io.setColour(kBrightWhite, kBlue, kBlue);
    io.printText(session.currentPlayerName);
    io.printText(", type the FIRST letter of your CHOICE ");
  } else {
    io.locate(22, 19);
    io.printText("Type the First letter of your CHOICE");
  }
  io.endLine();
  io.offerChoices(kChoiceLetters);
  const std::string key = io.readKeys(1);
  if (colour) io.setColour(kLightCyan, kBlue, kBlue);
  const char letter = upperCase(key[0]);
  for (const Choice& choice : kChoices) {
    // An unlisted key falls out of the loop and the whole menu is drawn afresh.
    if (choice.letter == letter) return choice.next;
  }
  return mainMenu(MenuEntry::Full);
}

Screen endSession(Game& game, const Screen&) {
  game.io.clearScreen();
  game.io.endProgram();
  return Screen{};
}

}  // namespace zorbley
