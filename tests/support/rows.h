// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the headless screen back in tests: a row as text without its trailing blanks.
#pragma once

#include <string>

#include "platform/headless/headless.h"

namespace zorbley::test {

inline std::string trimmedRow(const headless::Headless& h, int r) {
  std::string text = h.row(r);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace zorbley::test
