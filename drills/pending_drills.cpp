// Stand-ins for the subtraction, multiplication and division records until those drills are
// built: each asks one-digit sums under its own letter.
#include "drills/drill_engine.h"

namespace zorbley {

namespace {

void drawOneDigitPair(Services& io, const std::string&, Question& question) {
  question.firstOperand = io.drawWhole(1, 9);
  question.secondOperand = io.drawWhole(1, 9);
}

double sum(double first, double second) { return second + first; }

constexpr DrillRules pendingRules(const char* letter) {
  return DrillRules{letter,
                    {"(A)   Not ready yet", "", "", "", "", ""},
                    4,
                    6,
                    ", pick a letter A - L",
                    "Press Enter to Continue",
                    28,
                    "What is the SUM of:",
                    31,
                    35,
                    " + ",
                    drawOneDigitPair,
                    sum};
}

}  // namespace

const DrillRules SubtractionRules = pendingRules("S");
const DrillRules MultiplicationRules = pendingRules("M");
const DrillRules DivisionRules = pendingRules("D");

}  // namespace zorbley
