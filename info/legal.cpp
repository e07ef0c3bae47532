// SPDX-License-Identifier: GPL-2.0-or-later
// The License choice: two pages of legal information, then the registration form on request.
#include <string>

#include "console/letters.h"
#include "game/screens.h"
#include "info/page.h"

namespace zorbley {

namespace {

// Shows the license page, then the ombudsman page with a choice, and the registration form only if
// V is pressed, before handing back to the main menu. The texts are constant tables of one string
// per row, checked for width by fitsPage and written in order by writeLines. Row counts matter as
// well: the license has 23 lines, so from row 1 its prompt stands on row 23 and the cursor rests
// on row 24; a 24th line would scroll the heading away.
constexpr std::string_view kLicense[] = {
    "                ZORBLEY Ver 1.01  -  LICENSE AND LEGAL INFORMATION",
    "",
    "      Copyright (C) 1986, 1987 by Bramblewick Softworks.  All rights reserved.",
    "   Zorbley Ver 1.01 is SHAREWARE.  You may copy it freely and pass copies",
    "on to friends, user groups and bulletin boards, as long as the program and its",
    "pages go along together, unchanged, and no more is charged than a small fee for",
    "the disk, the mailing and the trouble.",
    "",
    "   Try Zorbley for 30 days.  If your family keeps playing it after that, please",
    "register your copy by sending $15.00 and the registration form.  You will",
    "receive the newest version on disk, word of our new programs, and our thanks",
    "for helping a small publisher keep writing software for learning at home.",
    "",
    "   Zorbley is sold AS IS, without any warranty, expressed or implied.  In no",
    "event shall Bramblewick Softworks be liable for any loss or damage of any kind",
    "that comes from the use of this program or from being unable to use it.",
    "",
    "   Send registrations, comments and suggestions to:",
    "",
    "                 Bramblewick Softworks,  P.O. Box 1187",
    "                 Tinkerton Falls, OH 00042",
    "",
    "                          (PRESS ENTER TO CONTINUE)",
};

// Written from row 2.
constexpr std::string_view kOmbudsman[] = {
    "\"Bramblewick Softworks is a member of the Guild of Independent Shareware",
    "Authors.  The Guild is there to see that shareware keeps its promise to you.",
    "Should you ever have a shareware problem that you and a Guild member cannot",
    "settle between you, write to the Guild Ombudsman, who will help the two of you",
    "work the dispute out.  The Ombudsman settles disputes only, and cannot answer",
    "technical questions about any member's programs.  Write to:  Guild Ombudsman,",
    "P.O. Box 42, Quillmoor Junction, OH 00043, or leave a message for OMBUDSMAN on",
    "the Guild's bulletin board, 555-0142 (300/1200 baud, 8 bits, no parity).\"",
    "",
    "",
    "   Thank you for trying Zorbley Ver 1.01.  Your $15.00 registration keeps new",
    "programs coming from a small company with a big love of learning.",
    "",
    "                 Bramblewick Softworks,  P.O. Box 1187",
    "                 Tinkerton Falls, OH 00042",
    "                 Bulletin board 555-0187, mailbox BRAMBLEWICK",
    "",
    "",
    "                      Next Page - Your Registration Form",
    "",
    "             Press V to View  or  P to Pass the registration form",
};

// Meant to be printed with the Print Screen key, or copied by hand.
constexpr std::string_view kRegistrationForm[] = {
    "  Name  _______________________________________________________________________",
    "",
    "  Address  ____________________________________________________________________",
    "",
    "  City _________________________________  State ________  ZIP Code ____________",
    "",
    "  Date __/__/__    Fee $15.00 paid by:   [ ] Check     [ ] Money Order",
    "  Outside the United States please add $5.00 (U.S. funds) for extra postage.",
    "  Software registered:  Zorbley Ver 1.01",
    "",
    "  Floppy drive:  [ ] 5 1/4 inch  [ ] 3 1/2 inch   Capacity:  [ ] 360K  [ ] 720K",
    "  Monitor: [ ] Color [ ] Mono   Display card: [ ] CGA [ ] EGA   Memory _____ K",
    "",
    "  My software interests are:",
    "     [ ] Educational applications      [ ] Games      [ ] Business applications",
    "",
    "  Signature  __________________________________________________________________",
    "",
    "  To print this form, turn your printer on and press the Print Screen key.  Or",
    "  copy the information above to a sheet of paper, printed or typed, and mail it",
    "  to:   Bramblewick Softworks,  P.O. Box 1187,  Tinkerton Falls, OH 00042",
    "",
    "                            ( PRESS ENTER TO CONTINUE )",
};

// An escaped quote counts as one character, since fitsPage measures the stored string and not its
// spelling in the source. The height is not covered: the form's 23 lines fill rows 1 to 23, and
// one more would scroll the Name line off as the page ended.
static_assert(fitsPage(kLicense) && fitsPage(kOmbudsman) && fitsPage(kRegistrationForm));

}  // namespace

// Keeps nothing in game.session, so the answer to the V or P question holds for this visit alone
// and the form is offered afresh each time.
Screen showLegalPages(Game& game, const Screen&) {
  Services& io = game.io;
  io.clearScreen();
  writeLines(io, kLicense);
  io.readKeys(1);
  io.clearScreen();
  // Starting on row 2 puts the 21 lines on rows 2 to 22, so the V or P question stands on row 22
  // and the cursor on row 23 when the choices are offered.
  io.locate(2, 1);
  writeLines(io, kOmbudsman);
  io.offerChoices("VP", true);
  const std::string key = io.readKeys(1);
  // Only V or v opens the form. P has no test of its own: it goes straight to the menu, as does
  // whatever else the read returns.
  if (isLetterKey(key, 'V')) {
    io.clearScreen();
    writeLines(io, kRegistrationForm);
    // Keeps the form up, for printing or copying, until a key is read; which key it was makes no
    // difference.
    io.readKeys(1);
  }
  return mainMenu(MenuEntry::Full);
}

}  // namespace zorbley
