// SPDX-License-Identifier: GPL-2.0-or-later
// The Information choice: the instructions page, then the care of the program disk.
#include "game/screens.h"
#include "info/page.h"

namespace zorbley {

namespace {

// Written from row 1: the last line's end of line on row 24 scrolls the empty first line away,
// so the heading stands on row 1 and the prompt on row 23.
constexpr std::string_view kInstructions[] = {
    "",
    "                         ZORBLEY  Ver 1.01  -  INSTRUCTIONS",
    "Congratulations for selecting Zorbley Ver 1.01!  We at Bramblewick are sure you",
    "will have many hours of fun  with this game,  whether you play alone; or choose",
    "to challenge or be  challenged.  We left the methods of scorekeeping to you but",
    "don't let yourself  get beat by an opponent too many times!   Zorbley  will let",
    "you choose up to 100 questions at the time for each game play.   The amount you",
    "choose  should reflect  on how much time you have.  Most people play a game  of",
    "10 to 25 questions.  Whether you play alone or not; you will find you will want",
    "to beat your own time just once more.    Don't forget accuracy!    By all means",
    "don't underestimate the mental power of your opponent by challenging them with-",
    "out first;  a warmup game or two...    You may be able to fool your opponent or",
    "watch out... they may fool you.  At any rate,  the rules are simple.  You get a",
    "problem right, you hear a happy tune.   You get a problem wrong, you hear a sad",
    "tune with the right answer displayed for six  seconds.    When the game is over",
    "you get a full  report  of the time  consumed  and the percentile  of accuracy.",
    "Naturally, you must have  a computer system  with a built in audio speaker  to ",
    "hear the audio.   Parents,  this game is for everyone.  Watch  your childs face",
    "light up when he or she wins a game,  while playing you.   Encourage your child",
    "as much  as possible,  for  that  may be the fuel  they need, to become  a very",
    "intelligent  person.   Zorbley  is also for people  that would like to practice",
    "their basic math skills  on a regular  basis.   Some people spend extra time on",
    "crossword puzzles, some people spend extra time on Zorbley !  Happy Calculating",
    "                          PRESS ENTER WHEN FINISHED",
};

// These 21 lines need no empty first line, unlike the page above: written from row 1 they end on
// row 21 and leave the cursor on row 22, so nothing scrolls. Two more lines would still fit; a
// third would end on row 24 and scroll the heading away.
constexpr std::string_view kDiskCare[] = {
    "  A few simple things to remember in taking care of your Zorbley program disk:",
    "",
    "     1.  Do NOT bend the disk.",
    "",
    "     2.  Keep disk out of direct sunlight.",
    "",
    "     3.  Keep disk away from T.V. screen and other magnetic sources.",
    "",
    "     4.  Do NOT allow the disk to get hot.",
    "",
    "     5.  Do NOT touch the disk itself, at the exposed areas.",
    "",
    "     6.  Do NOT get any foodstuffs on or in the disk.",
    "",
    "     7.  Do NOT let ANY foreign materials get to the exposed areas.",
    "",
    "     8.  Do NOT write on the disk or disk envelope while occupied by the disk.",
    "",
    "               Your disk should survive a long time if care is taken.",
    "",
    "                            ( PRESS ENTER TO CONTINUE )",
};

// Evaluated while compiling, so a line that is too long stops the build. A line that wrapped would
// take one row more than counted, and on the instructions page, which already uses all 24 rows,
// the heading would scroll off. Only the width is checked: count the rows by hand when adding or
// removing lines.
static_assert(fitsPage(kInstructions) && fitsPage(kDiskCare));

}  // namespace

// Shows the two pages one after the other, each kept up until a key is read. It neither reads nor
// changes game.session, and it ignores the Screen it was called with, since mainMenu() builds the
// next one whole.
Screen showInstructions(Game& game, const Screen&) {
  Services& io = game.io;
  io.clearScreen();
  writeLines(io, kInstructions);
  // Without this wait the clearScreen() below would wipe the instructions before anyone could read
  // them. The key is dropped, so Enter is not tested for here.
  io.readKeys(1);
  io.clearScreen();
  writeLines(io, kDiskCare);
  io.readKeys(1);
  return mainMenu(MenuEntry::Full);
}

}  // namespace zorbley
