#pragma once
// A booted home-screen process with an autorelease pool around each test, the
// events of one kind as timeline lines, and an observer of the battery's
// notifications.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Notification.hpp"
#include "Foundation/String.hpp"
#include "objc/objc.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Process.hpp"

namespace device_test {

// The details of the events of `kind`, in order.
inline std::vector<std::string> details(const std::string& kind) {
  std::vector<std::string> out;
  for (const sim::Event& event : sim::Process::current().events().ofKind(kind)) out.push_back(event.detail);
  return out;
}

// A notification as an observer received it.
struct Received {
  std::string name;
  id object;
  friend bool operator==(const Received&, const Received&) = default;
};

inline void PrintTo(const Received& r, std::ostream* os) { *os << r.name << " from " << r.object; }

inline std::vector<Received>& received() {
  static std::vector<Received> list;
  return list;
}

namespace detail {
inline void noted(id, SEL, id note) {
  auto* notification = NS::as<NS::Notification>(note);
  received().push_back(Received{sim::stringValue(reinterpret_cast<id>(notification->name())),
                                reinterpret_cast<id>(notification->object())});
}
}  // namespace detail

// An object of a test class, listening on the default centre for `name`.
inline void observe(const char* name) {
  objc::ClassBuilder builder("TestNotificationObserver", objc::cls<"NSObject">());
  builder.method<&detail::noted>("noted:");
  Class cls = builder.registerClass();
  static id observer = objc::send<id()>(cls, objc::sel<"new">());
  NS::NotificationCenter::defaultCenter()->addObserver(observer, objc::sel<"noted:">(),
                                                       NS::as<NS::String>(sim::makeString(name)), nullptr);
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sim::Process::isBooted()) sim::Process::boot(sim::ProcessConfig{});
    sim::diagnostics().setEchoToStderr(false);
    sim::diagnostics().clear();
    received().clear();
    pool_ = objc_autoreleasePoolPush();
  }
  void TearDown() override { objc_autoreleasePoolPop(pool_); }

  static sim::Clock& clock() { return sim::Process::current().clock(); }

 private:
  void* pool_ = nullptr;
};

}  // namespace device_test
