// SPDX-License-Identifier: GPL-2.0-or-later
// What the game tells the key source it waits for, screen by screen: a front end with keys of
// its own (the web page's touch keys) offers exactly these.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_run.h"

namespace zorbley {
namespace {

using headless::RecordedRequest;
using test::GameRun;
using Kind = KeyRequest::Kind;

const RecordedRequest kNumber{Kind::NumberLine, "", false};
const RecordedRequest kText{Kind::TextLine, "", false};
const RecordedRequest kAnyKey{Kind::SingleKey, "", true};
const RecordedRequest kYesNo{Kind::SingleKey, "YN", false};
const RecordedRequest kMenu{Kind::SingleKey, "ASMDCEIL", false};        // the menu's first letters
const RecordedRequest kLevel{Kind::SingleKey, "ABCDEFGHIJKLM", false};  // A to L, M the menu
const RecordedRequest kRest{Kind::NoKey, "", false};  // a timed wait: no key is read

std::vector<RecordedRequest> requestsOf(GameRun& run) {
  run.play();
  return run.h.keys.requests();
}

TEST(KeyRequests, FollowATwoPlayerGameFromTheColourQuestionToAnotherGame) {
  GameRun run;
  // Colour, two players, their names; addition level A, one question each (both wrong, each
  // followed by the pause), the results, another game of the same pair, the end.
  run.keys().type("Y").line("2").line("Ann").line("Bob");
  run.keys().type("A").type("A").line("1").line("0").line("0");
  run.keys().press(keys::kEnter).type("Y").type("Y").type("E");
  EXPECT_EQ(requestsOf(run), (std::vector<RecordedRequest>{
                                 {Kind::SingleKey, "YN", true},  // any key but Y: no colour
                                 kNumber,
                                 kText,
                                 kText,  // how many, two names
                                 kMenu,
                                 kLevel,
                                 kNumber,  // drill, level, question count
                                 kNumber,
                                 kRest,  // Ann's answer, PLEASE WAIT
                                 kNumber,
                                 kRest,    // Bob's
                                 kAnyKey,  // PRESS ENTER TO CONTINUE
                                 kYesNo,
                                 kYesNo,  // another game, the same pair
                                 kMenu,
                                 kRest}));  // End The Session: the last notes play out
}

TEST(KeyRequests, OnePlayerReadsTheLegalPagesAndTheRetryOfACount) {
  GameRun run;
  run.keys().type("N").line("1").line("Ann");
  run.keys().type("L").press(keys::kEnter).type("P");  // the licence, the registration question
  run.keys().type("A").type("B").line("0");            // a count below 1: told so, any key on
  const std::vector<RecordedRequest> requests = requestsOf(run);
  const std::vector<RecordedRequest> tail(requests.begin() + 3, requests.end());
  EXPECT_EQ(tail,
            (std::vector<RecordedRequest>{
                kMenu, kAnyKey, {Kind::SingleKey, "VP", true}, kMenu, kLevel, kNumber, kAnyKey}));
}

// Keys typed during the pause are not lost: the keyboard's queue holds them for the next read.
TEST(KeyRequests, KeysTypedInThePauseWaitForTheNextRead) {
  headless::Headless h;
  const double start = h.io.monotonicSeconds();
  h.keys.type("7");
  h.io.waitUntilMonotonic(start, 6);
  EXPECT_EQ(h.keys.requests(), (std::vector<RecordedRequest>{kRest}));
  EXPECT_GE(h.io.monotonicSeconds() - start, 6);
  EXPECT_EQ(h.io.readKeys(1), "7");
  EXPECT_EQ(h.keys.requests(), (std::vector<RecordedRequest>{kRest, kAnyKey}));
}

// A choice offered for one read does not carry over to the next.
TEST(KeyRequests, ChoicesHoldForOneReadOnly) {
  headless::Headless h;
  h.keys.type("yx");
  h.io.offerChoices("YN");
  h.io.readKeys(1);
  h.io.readKeys(1);
  EXPECT_EQ(h.keys.requests(), (std::vector<RecordedRequest>{kYesNo, kAnyKey}));
}

}  // namespace
}  // namespace zorbley
