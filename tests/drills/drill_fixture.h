// SPDX-License-Identifier: GPL-2.0-or-later
// The drills' fixtures: a GameRun (tests/support/game_run.h) with a seeded random source, so the
// questions are known in advance, and helpers that script the answers and run the drill's
// screens; DrillGame for one player, PairGame for two.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drills/drill_engine.h"
#include "drills/levels.h"
#include "platform/headless/headless.h"
#include "tests/support/game_run.h"
#include "tests/support/rows.h"

namespace zorbley::test {

inline constexpr std::uint32_t kSeed = 0x2F6B1u;

inline constexpr const char* kLevelLetters = "ABCDEFGHIJKL";

struct Operands {
  double first;
  double second;
};

// One scripted answer: right or wrong, after the player looked at the question `think` seconds.
struct Answer {
  bool right = true;
  double think = 0;
};

// A game run for Ann in colour (GameRun's onePlayer), with a random source known in advance.
class DrillGame : public ::testing::Test, public GameRun {
 protected:
  RandomSource replica;  // runs alongside the game's source to know the questions

  void SetUp() override {
    h.io.random().state = kSeed;
    replica.state = kSeed;
    onePlayer("Ann");
  }

  // The operands of the next question at `level`, as the game will draw them.
  Operands nextOperands(char level, const LevelTable& table = AdditionLevels) {
    const LevelRow& row = levelRow(table, std::string(1, level));
    const double first = drawWhole(row.first.lo, row.first.hi, replica.rnd());
    const double second = drawWhole(row.second.lo, row.second.hi, replica.rnd());
    return {first, second};
  }

  // Scripts the answer to the next addition question at `level`; returns its operands.
  Operands answer(char level, Answer a) {
    const Operands operands = nextOperands(level);
    const double sum = operands.first + operands.second;
    const double typed = a.right ? sum : sum + 1;
    if (a.think > 0) h.keys.think(a.think);
    h.keys.line(std::to_string(static_cast<long long>(typed)));
    return operands;
  }

  // Runs the drill's own screens from `first` until control leaves them (the returned screen)
  // or the script runs out (a screen with no function).
  Screen playDrill(Screen first = Screen{runDrill, MenuEntry::Full, &AdditionRules}) {
    Screen screen = first;
    try {
      while (screen.run == runDrill || screen.run == playPairTurn) {
        screen = screen.run(game, screen);
      }
    } catch (const headless::ScriptEnded&) {
      scriptEnded = true;
      return Screen{};
    }
    return screen;
  }

  // Notes played at `frequency` (2500 Hz opens every chirp phrase and nothing else).
  std::size_t notesAt(int frequency) const {
    std::size_t count = 0;
    for (const headless::PlayedNote& note : h.tone.notes()) count += note.frequency == frequency;
    return count;
  }

  bool scriptEnded = false;
};

// A two-player game of Ann and Bob.
class PairGame : public DrillGame {
 protected:
  void SetUp() override {
    DrillGame::SetUp();
    twoPlayers("Ann", "Bob");
  }

  // Scripts a game at level A: one answer per turn, player 1's first.
  void script(const std::vector<Answer>& turns) {
    h.keys.type("A").line(std::to_string(turns.size() / 2));
    for (const Answer& turn : turns) answer('A', turn);
  }
};

}  // namespace zorbley::test
