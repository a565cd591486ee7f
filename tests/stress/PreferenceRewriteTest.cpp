// A preferences file rewritten 1,000 times, as a settings app writes it (a new
// file renamed into place), while the library reads its colours. Every read gives
// a colour that was written, never an older one than a read before it saw, and
// never one newer than has been written; the read after the last write gives it.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "sim/uikit/Color.hpp"
#include "tests/stress/Stress.hpp"

namespace {

constexpr int kRewrites = 1000;

// Version n of the file: the background colour's blue and green bytes hold n,
// the red byte marks it as written by this test.
std::string colourText(int version) {
  char text[16];
  std::snprintf(text, sizeof text, "#5A%04X", version);
  return text;
}

void writeVersion(int version) {
  testdevice::writePreferences({{"toggleVantle", true}, {"backgroundChroma", colourText(version)}});
}

// The version the library's background colour shows, or -1 for anything else.
int readVersion() {
  int version = -1;
  sim::withAutoreleasePool([&] {
    id colour = objc::send<id()>(objc::cls<"UIColor">(), objc::sel<"vantleBackgroundColor">());
    auto rgba = sim::colorComponents(colour);
    if (!rgba || std::lround(rgba->red * 255) != 0x5A || rgba->alpha != 1.0) return;
    version = static_cast<int>(std::lround(rgba->green * 255) * 256 + std::lround(rgba->blue * 255));
  });
  return version;
}

class PreferenceRewrite : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Process& process = testdevice::boot({});
    writeVersion(0);
    testdevice::loadLibrary(process);
  }
};

TEST_F(PreferenceRewrite, InterleavedEveryReadSeesTheWriteBeforeIt) {
  for (int version = 1; version <= kRewrites; ++version) {
    writeVersion(version);
    ASSERT_EQ(readVersion(), version);
    ASSERT_EQ(readVersion(), version);
  }
}

TEST_F(PreferenceRewrite, ConcurrentReadsSeeOldOrNewAndNeverGoBack) {
  std::atomic<int> written{0};
  std::thread writer([&] {
    for (int version = 1; version <= kRewrites; ++version) {
      writeVersion(version);
      written.store(version);
    }
  });
  int lastSeen = 0;
  int reads = 0;
  std::string failure;  // asserted once the writer is joined
  while (failure.empty() && (written.load() < kRewrites || reads == 0)) {
    const int before = written.load();
    const int seen = readVersion();
    const int after = written.load();
    ++reads;
    // A read may already find the version being renamed into place as it ends.
    if (seen < before) failure = "an older file than was written";
    else if (seen > after + 1) failure = "a file never written";
    else if (seen < lastSeen) failure = "a read went back";
    if (!failure.empty()) failure += ": read " + std::to_string(reads) + " saw " + std::to_string(seen) +
                                     " between writes " + std::to_string(before) + " and " + std::to_string(after);
    lastSeen = seen;
  }
  writer.join();
  ASSERT_TRUE(failure.empty()) << failure;
  EXPECT_EQ(readVersion(), kRewrites) << "the last write shows at the next read";
  EXPECT_GT(reads, 10);
}

}  // namespace
