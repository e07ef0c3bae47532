// SPDX-License-Identifier: GPL-2.0-or-later
// A player who leans on a wrong key at the main menu: a million redraws run on a flat stack
// and in flat memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include "game/screens.h"
#include "platform/headless/headless.h"

namespace {

// Blocks the program holds from the heap (operator new less operator delete).
std::atomic<std::int64_t> liveBlocks{0};

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  liveBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace zorbley {
namespace {

// Types the set-up, then `wrongKeys` presses of a key that is no menu letter, then E: one key
// each time the game waits for one. Each key is read from inside the menu's wait, so the
// address of a local here tells the stack depth of the menu screen at that moment.
class LeaningKeys final : public KeySource {
 public:
  LeaningKeys(std::string_view setUp, std::uint64_t wrongKeys)
      : setUp_(setUp), wrongKeys_(wrongKeys) {}

  void awaitingKey() override { awaited_ = true; }

  std::optional<Key> pollKey() override {
    if (!awaited_) return std::nullopt;
    awaited_ = false;
    if (next_ < setUp_.size()) return keys::character(setUp_[next_++]);
    if (wrong_ < wrongKeys_) {
      char probe = 0;
      const auto depth = reinterpret_cast<std::uintptr_t>(&probe);
      if (wrong_ == 0) {
        lowest = highest = depth;
      } else {
        lowest = std::min(lowest, depth);
        highest = std::max(highest, depth);
      }
      ++wrong_;
      if (wrong_ == kSettled) blocksAtStart = liveBlocks.load();
      if (wrong_ == wrongKeys_) blocksAtEnd = liveBlocks.load();
      return keys::character('x');
    }
    if (!ended_) {
      ended_ = true;
      return keys::character('E');
    }
    return std::nullopt;
  }

  static constexpr std::uint64_t kSettled = 1000;
  std::uintptr_t lowest = 0;
  std::uintptr_t highest = 0;
  std::int64_t blocksAtStart = 0;
  std::int64_t blocksAtEnd = 0;
  std::uint64_t wrongKeysRead() const { return wrong_; }

 private:
  std::string_view setUp_;
  std::uint64_t wrongKeys_;
  std::size_t next_ = 0;
  std::uint64_t wrong_ = 0;
  bool ended_ = false;
  bool awaited_ = false;
};

TEST(FlatStack, AMillionWrongKeysAtTheMainMenu) {
  constexpr std::uint64_t kPresses = 1'000'000;
  headless::VirtualClock clock;
  headless::MemoryDisplay display;
  headless::RecordingTone tone;
  LeaningKeys keys("Y1\rAnn\r", kPresses);
  Services io(Platform{display, keys, tone, clock});
  io.setTerminate([](int status, const std::string& report) {
    throw headless::ProgramTerminated(status, report);
  });

  playGame(io);

  EXPECT_EQ(keys.wrongKeysRead(), kPresses);
  EXPECT_EQ(keys.highest - keys.lowest, 0u) << "the menu's stack depth moved";
  EXPECT_LE(keys.blocksAtEnd - keys.blocksAtStart, 8) << "heap blocks grew";
  EXPECT_GT(display.presents(), kPresses) << "every redraw was shown";
}

}  // namespace
}  // namespace zorbley
