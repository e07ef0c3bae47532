// SPDX-License-Identifier: GPL-2.0-or-later
// A time limit for a test that can pass only by coming to an end: a search that must give up, a
// game played through to its end, a wait that must finish. Should the test hang, the program
// fails within a few seconds and names it, instead of running on to the test runner's limit of
// ten or twenty minutes. A test holds one for its whole length:
//
//   const test::Deadline deadline;
//
// The limit is real time, but nothing in the test waits for it: a watcher thread sleeps until
// the test is done or the limit has passed. Built by emscripten for Node.js, where the tests run
// without threads, it does nothing.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace zorbley::test {

class Deadline {
 public:
  explicit Deadline(std::chrono::seconds limit = std::chrono::seconds(5)) {
#ifndef __EMSCRIPTEN__
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
    watcher_ = std::thread([this, limit, name] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
        std::fprintf(stderr, "%s has not ended after %lld s: it hangs\n", name.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
      }
    });
#else
    (void)limit;
#endif
  }

  ~Deadline() {
#ifndef __EMSCRIPTEN__
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    watcher_.join();
#endif
  }

  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
#ifndef __EMSCRIPTEN__
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;
#endif
};

}  // namespace zorbley::test
