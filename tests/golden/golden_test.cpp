// SPDX-License-Identifier: GPL-2.0-or-later
// Golden screens: whole sessions played on the headless platform, in which every screen the game
// waits on (for a key, or the six-second pause) is compared with a checked-in, readable text
// file: characters, colours with blinking, border and cursor. One file per scenario, in
// tests/golden/screens/.
//
// To rewrite the files from the game as it now draws, run the test with ZORBLEY_REWRITE_GOLDEN=1
// set; a rewrite belongs in a commit that says which screens changed and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/services.h"
#include "game/screens.h"
#include "platform/headless/headless.h"
#include "platform/render/cp437.h"
#include "tests/support/deadline.h"

namespace zorbley::test {
namespace {

// --- What a scenario types --------------------------------------------------------------------

// One input, given when the game next waits for a key with none typed: a single key, a line
// ended with Enter, or the answer to the question on the screen, right or wrong.
struct Input {
  // Keys are typed as they stand and Line adds Enter. The two answer kinds leave text empty,
  // because what to type is worked out from the screen when the question is there.
  enum class Kind { Keys, Line, RightAnswer, WrongAnswer };
  Kind kind;
  std::string text;
  // In two-player games these seconds help to decide the verdict: two right answers after 2
  // seconds each tie, while 1 against 2 separates the players.
  double think = 0;  // seconds the player looks at the screen first
};

Input key(std::string text) { return {Input::Kind::Keys, std::move(text)}; }
Input line(std::string text) { return {Input::Kind::Line, std::move(text)}; }
Input right(double think = 1) { return {Input::Kind::RightAnswer, "", think}; }
Input wrong(double think = 1) { return {Input::Kind::WrongAnswer, "", think}; }

struct Scenario {
  const char* name;  // the file's name without ".txt"
  // Written as the first line of the golden file, so rewording it makes the comparison fail until
  // the file is rewritten.
  const char* about;
  std::vector<Input> inputs;
};

// --- One screen as the player sees it -----------------------------------------------------------

struct Shot {
  std::string why;
  // Indexed by row and then column from 0, whereas the files and the cursor fields count from 1.
  std::array<std::array<Cell, kColumns>, kRows> cells{};
  int border = 0;
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorShown = false;
};

// Colour letters of the files: one letter per attribute byte the game uses; any other byte is
// written as "?" and listed under the screen.
struct ColourName {
  // The low four bits are the foreground, the next three the background and the top bit blinking:
  // 0x9E is blinking, blue (1) and yellow (14).
  std::uint8_t attribute;
  char letter;
  const char* name;
};

// Each letter must be unique, since colourName looks colours up by letter, and '?' is taken for
// unlisted bytes. The table is also printed as the legend, so a new entry changes the head of
// every golden file.
constexpr ColourName kColourNames[] = {
    {0x07, '.', "white on black"},
    {0x0F, 'w', "bright white on black"},
    {0x8F, 'W', "blinking bright white on black"},
    {0x17, 'b', "white on blue"},
    {0x16, 'n', "brown on blue"},
    {0x1A, 'g', "light green on blue"},
    {0x1B, 'c', "light cyan on blue"},
    {0x1E, 'y', "yellow on blue"},
    {0x1F, 'f', "bright white on blue"},
    {0x9E, 'Y', "blinking yellow on blue"},
    {0x9F, 'F', "blinking bright white on blue"},
};

char colourLetter(std::uint8_t attribute) {
  for (const ColourName& c : kColourNames) {
    if (c.attribute == attribute) return c.letter;
  }
  return '?';
}

// The way back from letter to name, for the list of differences; '?' and the blank that stands for
// a missing column both end up at "another colour".
std::string colourName(char letter) {
  for (const ColourName& c : kColourNames) {
    if (c.letter == letter) return c.name;
  }
  return "another colour";
}

// Encodes one character as UTF-8 in one to three bytes, which is enough for code points below
// 0x10000; there is no branch for larger ones.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // U+2400 becomes the bytes E2 90 80: the top four bits give 2, the middle six 0x10 and the low
    // six 0.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The picture of a screen byte: its code page 437 glyph; byte 0, a blank on the screen, is
// written as "␀" so that it differs from a space here.
std::string glyphText(std::uint8_t byte) {
  std::string text;
  appendUtf8(text, byte == 0 ? U'\u2400' : render::cp437Character(byte));
  return text;
}

// Keeps row numbers two characters wide, so the bar after them is at index 2, where differences
// looks for it.
std::string twoDigits(int n) { return (n < 10 ? " " : "") + std::to_string(n); }

std::string hexByte(std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[byte >> 4], kHex[byte & 15]};
}

// Writes a screen as two grids of the same shape, glyphs and then colours, so that a place in one
// can be found in the other by row and column.
void writeShot(std::ostringstream& out, std::size_t number, const Shot& shot) {
  out << "== screen " << number << ": " << shot.why << "\n";
  out << "border " << shot.border << "; cursor row " << shot.cursorRow << ", column "
      << shot.cursorColumn << ", " << (shot.cursorShown ? "shown" : "hidden") << "\n";
  out << "glyphs\n";
  for (int r = 0; r < kRows; ++r) {
    out << twoDigits(r + 1) << "|";
    for (const Cell& cell : shot.cells[r]) out << glyphText(cell.glyph);
    // The closing bar makes blanks at the end of a row visible in the file.
    out << "|\n";
  }
  out << "colours\n";
  // Unlisted attributes are collected here and written after the grid, since text in the middle of
  // a row would shift its columns.
  std::vector<std::string> others;
  for (int r = 0; r < kRows; ++r) {
    out << twoDigits(r + 1) << "|";
    for (int c = 0; c < kColumns; ++c) {
      const std::uint8_t attribute = shot.cells[r][c].attribute;
      const char letter = colourLetter(attribute);
      out << letter;
      if (letter == '?') {
        others.push_back("row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                         ": attribute " + hexByte(attribute));
      }
    }
    out << "|\n";
  }
  for (const std::string& other : others) out << "other colour at " << other << "\n";
}

std::string legend() {
  std::string text = "# colour letters:";
  for (const ColourName& c : kColourNames) {
    text += std::string(" ") + c.letter + " = " + c.name + " (" + hexByte(c.attribute) + ");";
  }
  // Turns the last semicolon into the line end.
  text.back() = '\n';
  return text + "# glyphs: code page 437 pictures; \u2400 is byte 0 (shown as a blank)\n";
}

std::string fileText(const Scenario& scenario, const std::vector<Shot>& shots) {
  std::ostringstream out;
  out << "# " << scenario.about << "\n" << legend();
  for (std::size_t i = 0; i < shots.size(); ++i) writeShot(out, i + 1, shots[i]);
  return out.str();
}

// --- Playing a scenario
// ---------------------------------------------------------------------------

// The answer to the question on row 15, worked out from the numbers shown there.
std::optional<double> answerOnScreen(const Console& console) {
  // The row holds screen bytes, not UTF-8, which is why the division sign below is the code page
  // 437 byte F6.
  const std::string row = console.rowText(15);
  struct Operation {
    const char* text;
    double (*apply)(double, double);
  };
  // Each text is three characters long with a blank on either side; the step past the operator
  // below depends on that length.
  const Operation operations[] = {
      {" + ", [](double a, double b) { return a + b; }},
      {" - ", [](double a, double b) { return a - b; }},
      {" * ", [](double a, double b) { return a * b; }},
      {" \xF6 ", [](double a, double b) { return a / b; }},
  };
  for (const Operation& operation : operations) {
    const std::size_t at = row.find(operation.text);
    if (at == std::string::npos) continue;
    // strtod skips leading blanks and stops at the first character that is no part of a number, so
    // "   12  +  7 " gives 12 here and 7 from the rest.
    const double first = std::strtod(row.substr(0, at).c_str(), nullptr);
    const double second = std::strtod(row.substr(at + 3).c_str(), nullptr);
    return operation.apply(first, second);
  }
  return std::nullopt;
}

std::string wholeText(double value) {
  std::ostringstream out;
  // With the default precision of 6, a product such as 9999800001 would be typed as 9.9998e+09.
  out.precision(17);
  out << value;
  return out.str();
}

// Keys and display of a scripted player who types each input only when the game waits for a key,
// and photographs the screen every time it does so and when a pause begins to run out.
class Player final : public KeySource, public Display {
 public:
  // The inputs are copied, so the scenario stays whole as they are used up; the script is held by
  // reference and must outlive the player.
  Player(headless::ScriptedKeys& script, const std::vector<Input>& inputs)
      : script_(script), inputs_(inputs.begin(), inputs.end()) {}

  std::optional<Key> pollKey() override { return script_.pollKey(); }

  // The screen is not at hand here, so the wait is only noted and present, which gets the console,
  // acts on it. The script has to hear of the wait as well.
  void awaitingKey() override {
    awaiting_ = true;
    script_.awaitingKey();
  }

  void present(const Console& console, bool cursorShown) override {
    // A pause is known only by its text, 11 characters from column 35 of row 23; if the game words
    // or places it differently, the shots of pauses are lost.
    const bool pause = console.rowText(23, 35, 11) == "PLEASE WAIT";
    // Comparing with the previous call gives one shot per pause, however often the screen is
    // presented while the text stands there.
    if (pause && !inPause_) shots.push_back(shot(console, cursorShown, "the pause ends"));
    inPause_ = pause;
    if (!awaiting_) return;
    // Cleared before anything is typed, so one wait gives one shot and uses up at most one input.
    awaiting_ = false;
    // Taken before the input is typed, so the shot shows the screen the player is reacting to.
    shots.push_back(shot(console, cursorShown, "waits for a key"));
    if (inputs_.empty()) return;  // the script has run out: the clock ends the run
    // A copy, because pop_front destroys the element.
    const Input input = inputs_.front();
    inputs_.pop_front();
    // The thinking time goes to the script ahead of the keys, so that it passes before they
    // arrive.
    if (input.think > 0) script_.think(input.think);
    switch (input.kind) {
      case Input::Kind::Keys:
        script_.type(input.text);
        break;
      case Input::Kind::Line:
        script_.line(input.text);
        break;
      case Input::Kind::RightAnswer:
      case Input::Kind::WrongAnswer: {
        const std::optional<double> answer = answerOnScreen(console);
        // A scenario that is out of step with the game is reported here, and the run goes on with
        // 0 or 1 as the answer.
        if (!answer) ADD_FAILURE() << "screen " << shots.size() << " asks no question";
        // A wrong answer is the right one plus 1: for 12 + 7 the player types 20.
        const double typed = answer.value_or(0) + (input.kind == Input::Kind::WrongAnswer ? 1 : 0);
        script_.line(wholeText(typed));
        break;
      }
    }
  }

  void finish(const Console& console) {
    // For use after runScreens has come to its end: no further present call brings the final
    // screen, so it is passed in here and its cursor is recorded as hidden.
    shots.push_back(shot(console, false, "the program has ended"));
  }

  std::size_t inputsLeft() const { return inputs_.size(); }
  std::vector<Shot> shots;

 private:
  static Shot shot(const Console& console, bool cursorShown, std::string why) {
    // The cells are copied into the shot, so later drawing does not change it. The values are
    // given by position and must follow the order of Shot's members.
    return Shot{std::move(why),      console.cells(),        console.borderColour(),
                console.cursorRow(), console.cursorColumn(), cursorShown};
  }

  headless::ScriptedKeys& script_;
  std::deque<Input> inputs_;
  bool awaiting_ = false;
  bool inPause_ = false;
};

// --- Comparing
// ------------------------------------------------------------------------------------

std::vector<std::string> lines(const std::string& text) {
  // Line ends are dropped, and the newline that closes the text adds no empty last line.
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) result.push_back(l);
  return result;
}

// Splits UTF-8 text into characters, so that an index here is a screen column; counted in bytes,
// each frame or block glyph would push the rest of its row along.
std::vector<std::string> codePoints(std::string_view text) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: E2, with which U+2400 begins, is below F0 and so starts
    // three bytes.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    result.emplace_back(text.substr(i, length));
    i += length;
  }
  return result;
}

// What differs, named by screen, row and column; at most `limit` differences.
std::string differences(const std::string& expected, const std::string& actual,
                        std::size_t limit = 40) {
  const std::vector<std::string> want = lines(expected);
  const std::vector<std::string> got = lines(actual);
  std::ostringstream out;
  std::size_t count = 0;
  // Differences before the first "== " line lie in the description or the legend.
  std::string screen = "the file's head";
  std::string layer;
  const std::size_t n = std::max(want.size(), got.size());
  for (std::size_t i = 0; i < n && count < limit; ++i) {
    const std::string w = i < want.size() ? want[i] : "(nothing)";
    const std::string g = i < got.size() ? got[i] : "(nothing)";
    // Screen and layer are followed in the expected text, so places are named as in the checked-in
    // file. With position 0, rfind only tests whether the line begins with "== ".
    if (w.rfind("== ", 0) == 0) screen = w.substr(3);
    if (w == "glyphs" || w == "colours") layer = w;
    if (w == g) continue;
    // Only two lines for the same grid row, such as " 7|" on both sides, are compared column by
    // column. Headings, or lines shifted by an added or missing screen, are shown whole.
    const bool row = w.size() > 3 && w[2] == '|' && g.size() > 3 && g[2] == '|' &&
                     w.substr(0, 2) == g.substr(0, 2);
    if (!row) {
      out << screen << ": line " << i + 1 << " was \"" << w << "\", is now \"" << g << "\"\n";
      ++count;
      continue;
    }
    // The first three characters are the row number and its bar, so what is left starts at column
    // 1.
    const std::vector<std::string> wc = codePoints(w.substr(3));
    const std::vector<std::string> gc = codePoints(g.substr(3));
    for (std::size_t c = 0; c < std::max(wc.size(), gc.size()) && count < limit; ++c) {
      // The shorter row is filled with empty texts, so a column found on one side only still
      // counts as a difference.
      const std::string a = c < wc.size() ? wc[c] : "";
      const std::string b = c < gc.size() ? gc[c] : "";
      if (a == b) continue;
      out << screen << ", row " << std::stoi(w.substr(0, 2)) << ", column " << c + 1 << ": ";
      if (layer == "colours") {
        out << "colour " << a << " (" << colourName(a.empty() ? ' ' : a[0]) << ") became " << b
            << " (" << colourName(b.empty() ? ' ' : b[0]) << ")\n";
      } else {
        out << "\"" << a << "\" became \"" << b << "\"\n";
      }
      ++count;
    }
  }
  if (count == limit) out << "(more differences not listed)\n";
  return out.str();
}

// --- The scenarios
// ----------------------------------------------------------------------------------

const Scenario kScenarios[] = {
    {"one_player_colour_addition",
     "Colour answer Y, one player (Ann): main menu, a refused key, the addition drill at levels A "
     "and L, refused level keys and a refused count, right and wrong answers, both report forms, "
     "M back to the main menu, a key that is no choice, End The Session.",
     {key("Y"), line("1"), line("Ann"), key("A"),  key("@"), key("`"), key("N"),
      key("a"), line("0"), key("\r"),   line("2"), right(2), wrong(3), key("\r"),
      key("L"), line("1"), right(4),    key("\r"), key("m"), key("x"), key("E")}},
    {"one_player_plain_subtraction_multiplication",
     "Colour answer N, one player (Bob): the subtraction drill at levels B and L, the "
     "multiplication drill at levels A and L, right and wrong answers, then End The Session.",
     {key("N"), line("1"), line("Bob"), key("S"),  key("b"), line("1"), wrong(1), key("\r"),
      key("L"), line("1"), right(2),    key("\r"), key("M"), key("M"),  key("A"), line("1"),
      right(1), key("\r"), key("l"),    line("1"), wrong(5), key("\r"), key("M"), key("e")}},
    {"one_player_other_colour_division_information",
     "Colour answer x (neither colour nor plain), one player (Cy): the division drill at levels A "
     "and L, the information pages, the legal pages with and without the form; then Change "
     "Player Status to two players (Ed, Flo) for one addition game won with the most correct "
     "answers in equal time, no other game, End The Session.",
     {key("x"),  line("1"), line("Cy"), key("D"),  key("A"),   line("1"),   right(2),
      key("\r"), key("L"),  line("1"),  wrong(2),  key("\r"),  key("M"),    key("I"),
      key("\r"), key("\r"), key("L"),   key("\r"), key("V"),   key("\r"),   key("l"),
      key("\r"), key("P"),  key("C"),   line("2"), line("Ed"), line("Flo"), key("A"),
      key("A"),  line("1"), right(1),   wrong(1),  key("\r"),  key("n"),    key("E")}},
    {"two_players_colour_first_four_verdicts",
     "Colour answer Y, two players (Ann, Bob): games of one question each giving the verdicts "
     "NO WINNER, TIE GAME, POINTS ARE TIED for player 1 and for player 2, each played again by the "
     "same pair; then no other game, Change Player Status to one player, End The Session.",
     {key("Y"),  line("2"), line("Ann"), line("Bob"), key("A"),    key("A"),  line("1"),
      wrong(1),  wrong(2),  key("\r"),   key("Y"),    key("Y"),    key("S"),  key("E"),
      line("1"), right(2),  right(2),    key("\r"),   key("y"),    key("q"),  key("y"),
      key("M"),  key("B"),  line("1"),   right(1),    right(2),    key("\r"), key("Y"),
      key("Y"),  key("D"),  key("B"),    line("1"),   right(2),    right(1),  key("\r"),
      key("z"),  key("N"),  key("C"),    line("1"),   line("Dee"), key("E")}},
    {"two_players_plain_last_four_verdicts",
     "Colour answer N, two players (Ann, Bob): games of one question each giving the verdicts IS "
     "THE WINNER and WINS WITH THE MOST CORRECT ANSWERS for each player; a new pair between them, "
     "the information page from a two-player menu, then End The Session.",
     {key("N"),    line("2"), line("Ann"), line("Bob"), key("A"),  key("L"),  line("1"),
      right(1),    wrong(2),  key("\r"),   key("Y"),    key("N"),  line("2"), line("Cy"),
      line("Dee"), key("S"),  key("l"),    line("1"),   wrong(2),  right(1),  key("\r"),
      key("y"),    key("y"),  key("M"),    key("L"),    line("1"), right(2),  wrong(1),
      key("\r"),   key("Y"),  key("Y"),    key("D"),    key("L"),  line("1"), wrong(1),
      right(2),    key("\r"), key("n"),    key("I"),    key("\r"), key("\r"), key("E")}},
};

std::string goldenPath(const Scenario& scenario) {
  return std::string(ZORBLEY_GOLDEN_DIR) + "/" + scenario.name + ".txt";
}

std::string readFile(const std::string& path) {
  // Read and written in binary, so line ends are not translated on any platform. A file that
  // cannot be opened gives empty text, which the test takes as missing.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool rewriting() {
  const char* flag = std::getenv("ZORBLEY_REWRITE_GOLDEN");
  // Unset, empty and "0" all mean compare; any other value rewrites the files.
  return flag != nullptr && *flag != '\0' && std::string_view(flag) != "0";
}

TEST(GoldenScreens, EveryScreenOfEachScenarioMatchesItsFile) {
  const Deadline deadline;  // every session must reach End The Session
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    // Clock, keys, player, speaker and session are made anew for each scenario, so nothing is
    // carried over and the files do not depend on the order of the scenarios.
    headless::VirtualClock clock;
    headless::ScriptedKeys script(clock);
    // Clock and script need each other: the script is built with the clock, and only then can the
    // clock be given the script.
    clock.attach(script);
    Player player(script, scenario.inputs);
    headless::RecordingTone tone;
    // The player is both key source and display, which lets it see the screen at the moment the
    // game waits for a key.
    Services io(Platform{player, player, tone, clock});
    io.setTerminate([](int status, const std::string& report) {
      // Not caught below, so a game that terminates itself leaves the test as an exception, which
      // GoogleTest reports as a failure.
      throw headless::ProgramTerminated(status, report);
    });
    Game game{io, Session{}};
    bool ended = false;
    try {
      runScreens(game, Screen{startGame});
      // Reached only when runScreens returns by itself, that is when a screen has named no
      // successor.
      ended = true;
    } catch (const headless::ScriptEnded&) {
    }
    // The two checks catch a scenario that no longer fits the game: the first means too few keys,
    // the second too many.
    EXPECT_TRUE(ended) << "the keys ran out before End The Session";
    EXPECT_EQ(player.inputsLeft(), 0u) << "the session ended before every key was typed";
    // Comes before fileText, so that the end screen is the last shot in the file.
    player.finish(io.console());

    const std::string actual = fileText(scenario, player.shots);
    const std::string path = goldenPath(scenario);
    if (rewriting()) {
      // The unnamed stream is closed at the end of this statement; the scenario is then not
      // compared.
      std::ofstream(path, std::ios::binary) << actual;
      continue;
    }
    const std::string expected = readFile(path);
    // An ASSERT leaves the whole test, so the scenarios after a missing file are not played.
    ASSERT_FALSE(expected.empty()) << path << " is missing; ZORBLEY_REWRITE_GOLDEN=1 writes it";
    // Comparing inside EXPECT_TRUE keeps both full texts out of the failure message; the list of
    // differences is built only when they are unequal.
    EXPECT_TRUE(expected == actual) << path << " differs:\n" << differences(expected, actual);
  }
}

}  // namespace
}  // namespace zorbley::test
