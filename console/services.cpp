// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorbley {

// Connects the game's printing, keyboard, sound and timing calls to the four platform interfaces.
// Calls that block go through wait, which shows the screen once and then repeats: collect keys,
// advance the player, test the condition, sleep. The constructor settles who runs the player:
// either the tone generator does, or runPlayer advances it here by the clock. A refused argument
// or a number that cannot be shown ends in reportError, which finishes the sound, writes the
// report and terminates.
Services::Services(Platform platform)
    : platform_(platform),
      console_(*this),
      terminate_([](int status, const std::string&) { std::exit(status); }) {
  // Unit 0 of the player falls at this instant; runPlayer and nextSoundEvent both convert between
  // clock periods and player units from it.
  soundEpoch_ = platform_.clock.now();
  deviceDrivesPlayer_ = platform_.tone.drive(sound_, platform_.clock);
}

// Members are destroyed only after this body, so a generator that drives sound_ lets go of it
// while it still exists.
Services::~Services() { platform_.tone.detach(); }

// --- Screen output ------------------------------------------------------------------------

void Services::printNumber(double value, std::source_location where) {
  console_.printText(formatNumber(value, where));
}

std::string Services::formatNumber(double value, std::source_location where) {
  Formatted formatted = zorbley::formatNumber(value);
  if (!formatted.ok()) fail(formatted.error, placeOf(where));
  return formatted.text;
}

std::string Services::numberText(double value, std::source_location where) {
  Formatted formatted = zorbley::numberText(value);
  if (!formatted.ok()) fail(formatted.error, placeOf(where));
  return formatted.text;
}

std::string Services::formatUsing(std::string_view picture, double value,
                                  std::source_location where) {
  Formatted formatted = zorbley::formatUsing(picture, value);
  if (!formatted.ok()) fail(formatted.error, placeOf(where));
  return formatted.text;
}

void Services::printUsing(std::string_view picture, double value, std::source_location where) {
  console_.printText(formatUsing(picture, value, where));
}

void Services::reportError(int error, int place) {
  if (failing_) terminate_(1, failureReport_);  // a failure while reporting one: leave now
  failing_ = true;
  playOut();
  console_.useNormalText();
  console_.endLine();
  // Each number brings its own blanks: error 5 at place 120 reads "Error 5  at pgm-ctr: 120 ". The
  // free formatNumber returns errors instead of calling fail, so it cannot lead back into this
  // method.
  const std::string report = "Error" + zorbley::formatNumber(error).text +
                             " at pgm-ctr:" + zorbley::formatNumber(place).text;
  console_.writeChars(report);
  // Kept for the terminate hook, because endProgram switches the display mode after the report has
  // been written to the screen.
  failureReport_ = report;
  endProgram();
  terminate_(1, failureReport_);
  std::abort();  // a terminate hook must not return
}

void Services::restKeys() { platform_.keys.expect({KeyRequest::Kind::NoKey, {}, false}); }

void Services::playOut() {
  restKeys();
  sound_.resume();  // notes left waiting by a note of duration 0 play too
  // A generator running the player must be told that notes are going again; otherwise the poll
  // inside wait advances them.
  if (deviceDrivesPlayer_ && !sound_.idle()) platform_.tone.queued();
  wait([this] { return sound_.idle(); });
}

void Services::endProgram() {
  playOut();
  sound_.stop();
  runPlayer();
  // Back to the colour text display; the mode switch clears the screen.
  console_.leaveBlackAndWhite();
  cursorShown_ = false;
  platform_.display.present(console_, cursorShown_);
}

void Services::fail(int error, int place) { reportError(error, place); }

void Services::bell() { sound(800, 4.5); }

// --- Keyboard -----------------------------------------------------------------------------

Key Services::waitKey() {
  // Collects keys typed ahead first, so awaitingKey is called only when the queue is really empty.
  poll();
  if (keys_.empty()) platform_.keys.awaitingKey();
  wait([this] { return !keys_.empty(); });
  // The wait has no deadline and ends only with a key queued, so pop has a value here.
  return *keys_.pop();
}

void Services::offerChoices(std::string_view letters, bool orAnyKey) {
  choices_ = letters;
  choicesOffered_ = true;
  orAnyKey_ = orAnyKey;
}

std::string Services::readKeys(double count, std::source_location where) {
  // Written as a negated test so that NaN is refused too.
  if (!(count >= 0)) fail(kErrorIllegalCall, placeOf(where));
  // Ties go to the even number in the default rounding mode: 2.5 reads 2 keys, and 32767.5 becomes
  // 32768 and is refused.
  const double wanted = std::nearbyint(count);
  if (wanted > 32767) fail(kErrorIllegalCall, placeOf(where));
  KeyRequest request{KeyRequest::Kind::SingleKey, {}, true};
  if (choicesOffered_) request = {KeyRequest::Kind::SingleKey, choices_, orAnyKey_};
  // An offer serves one call, even one that reads 0 keys, so it cannot leak into a later read.
  choicesOffered_ = false;
  if (wanted > 0) platform_.keys.expect(request);
  std::string text;
  for (int i = 0; i < static_cast<int>(wanted); ++i)
    text.push_back(static_cast<char>(waitKey().code));
  return text;
}

void Services::readLine() {
  LineEditor editor;
  // Set before the first waitKey, since wait hands this flag to the display.
  cursorShown_ = true;
  while (!editor.done()) console_.writeChars(editor.press(waitKey()));
  cursorShown_ = false;
  line_.text = editor.text();
  line_.position = 0;
}

double Services::inputNumber(std::string_view prompt, InputOptions options) {
  console_.writeChars(prompt);
  if (!options.noQuestionMark) console_.writeChars("? ");
  platform_.keys.expect({KeyRequest::Kind::NumberLine, {}, false});
  readLine();
  if (!options.stayOnLine) console_.endLine();
  return readNumber(line_.text);
}

std::string Services::inputText(std::string_view prompt, InputOptions options) {
  console_.writeChars(prompt);
  if (!options.noQuestionMark) console_.writeChars("? ");
  platform_.keys.expect({KeyRequest::Kind::TextLine, {}, false});
  readLine();
  if (!options.stayOnLine) console_.endLine();
  return readTextItem(line_.text);
}

// --- Speaker, clock, random ---------------------------------------------------------------

void Services::sound(int frequency, double duration, std::source_location where) {
  if (!(duration >= 0 && duration <= kLongestDuration)) fail(kErrorIllegalCall, placeOf(where));
  // Brings the player up to the present first; a note queued behind the clock would be run partly
  // through time already gone.
  runPlayer();
  // Tested before the frequency, so a duration of 0 accepts any frequency and queues nothing.
  if (duration == 0) {
    sound_.stop();
    runPlayer();
    return;
  }
  if (frequency < kLowestFrequency || frequency > kHighestFrequency) {
    fail(kErrorIllegalCall, placeOf(where));
  }
  const Note note{frequency, unitsFor(duration)};
  while (!sound_.tryPush(note)) {
    wait([this] { return sound_.waiting() < SoundQueue::kCapacity; });
  }
  if (deviceDrivesPlayer_) platform_.tone.queued();
  runPlayer();
}

double Services::timerSeconds() {
  return static_cast<double>(platform_.clock.ticksSinceMidnight()) * kSecondsPerTick;
}

double Services::monotonicTicks() {
  // The integer division drops the unfinished tick, so this clock moves in whole ticks.
  return static_cast<double>(platform_.clock.now() / kPeriodsPerTick);
}

double Services::monotonicSeconds() { return monotonicTicks() * kSecondsPerTick; }

void Services::waitUntilMonotonic(double since, double seconds) {
  const auto passed = [&] { return monotonicSeconds() - since >= seconds; };
  // The first tick at which the wait is over; the check itself decides, the deadline only wakes.
  auto tick = static_cast<Instant>(std::ceil((since + seconds) / kSecondsPerTick));
  if (!passed()) restKeys();
  while (!passed()) {
    // Rounding in the division can put the deadline a tick early; passed() then still fails and
    // the loop waits one tick more.
    wait(passed, tick * kPeriodsPerTick);
    ++tick;
  }
}

// --- Waiting ------------------------------------------------------------------------------

void Services::runPlayer() {
  if (deviceDrivesPlayer_) return;
  const Instant now = platform_.clock.now();
  const auto target =
      static_cast<std::uint64_t>(std::max<Instant>(0, now - soundEpoch_) / kPeriodsPerUnit);
  std::optional<ToneChange> change;
  for (;;) {
    const std::uint64_t elapsed = sound_.elapsed();
    const std::uint64_t want = target > elapsed ? target - elapsed : 0;
    // Called even when want is 0, to collect changes already due; the loop ends only on a pass
    // that yields no change with the target reached.
    sound_.run(want, change);
    if (change) {
      platform_.tone.toneChanged(*change);
    } else if (sound_.elapsed() >= target) {
      break;
    }
  }
}

std::optional<Instant> Services::nextSoundEvent() const {
  if (deviceDrivesPlayer_ || sound_.idle()) return std::nullopt;
  const std::uint64_t end = sound_.elapsed() + sound_.unitsLeft();
  return soundEpoch_ + static_cast<Instant>(end) * kPeriodsPerUnit;
}

void Services::poll() {
  while (std::optional<Key> key = platform_.keys.pollKey()) keys_.push(*key);
  runPlayer();
}

void Services::wait(const std::function<bool()>& done, std::optional<Instant> deadline) {
  platform_.display.present(console_, cursorShown_);
  for (;;) {
    poll();
    // Tested before the deadline, so a condition met just in time counts. Nothing tells the caller
    // which one ended the wait.
    if (done()) return;
    if (deadline && platform_.clock.now() >= *deadline) return;
    std::optional<Instant> until = deadline;
    if (std::optional<Instant> event = nextSoundEvent()) {
      // Sleeps to the earlier of the two: with a deadline of 500 and a sound event at 300 it wakes
      // at 300, polls, and goes round again.
      until = until ? std::min(*until, *event) : *event;
    }
    platform_.clock.waitUntil(until);
  }
}

}  // namespace zorbley
