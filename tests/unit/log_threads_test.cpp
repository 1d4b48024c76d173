// LogError may run on several threads at once: every line reaches the debug
// channel whole, never interleaved with another.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "hostsim/host.h"

namespace {

TEST(LogThreads, EveryLineArrivesWhole) {
  constexpr int kThreads = 8, kLines = 200;
  const std::string padding(300, '.');  // long enough that a torn write would show
  hostsim::Host host;
  host.run([&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([t, &padding] {
        for (int i = 0; i < kLines; ++i)
          nstext::LogError("thread %d line %d %s|", t, i, padding.c_str());
      });
    for (auto& thread : threads) thread.join();
  });
  std::map<std::string, int> seen;
  for (const auto& line : host.log()) seen[line]++;
  ASSERT_EQ(host.log().size(), static_cast<size_t>(kThreads * kLines));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kLines; ++i) {
      std::string expected =
          "thread " + std::to_string(t) + " line " + std::to_string(i) + " " + padding + "|";
      EXPECT_EQ(seen[expected], 1) << expected.substr(0, 30);
    }
}

}  // namespace
