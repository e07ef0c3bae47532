// The drill engine and the per-drill rules.
#pragma once

#include "session/screens.h"

namespace zorbley {

struct DrillRules {
  const char* letter;
};

extern const DrillRules AdditionRules;
extern const DrillRules SubtractionRules;
extern const DrillRules MultiplicationRules;
extern const DrillRules DivisionRules;

}  // namespace zorbley
