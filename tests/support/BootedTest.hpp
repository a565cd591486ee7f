#pragma once
// A test inside a booted simulated process, each test wrapped in an
// autorelease pool, with the simulator's diagnostics kept off stderr.
#include <gtest/gtest.h>

#include "objc/objc.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Process.hpp"

namespace testdevice {

class BootedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sim::Process::isBooted()) sim::Process::boot(sim::ProcessConfig{});
    sim::diagnostics().setEchoToStderr(false);
    pool_ = objc_autoreleasePoolPush();
  }
  void TearDown() override { objc_autoreleasePoolPop(pool_); }

 private:
  void* pool_ = nullptr;
};

}  // namespace testdevice
