// The system launching and suspending the process's application object.
#include "sim/springboard/Application.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "tests/device/DeviceTest.hpp"

namespace device_test {
namespace {

using ::testing::ElementsAre;

// What the hooked application methods saw: (receiver, argument) per call.
std::vector<std::pair<id, id>>& launches() {
  static std::vector<std::pair<id, id>> list;
  return list;
}
std::vector<id>& suspensions() {
  static std::vector<id> list;
  return list;
}

void didFinishLaunching(id self, SEL, id application) {
  launches().emplace_back(self, application);
  // The system runs this inside an autorelease pool: an object made here is gone afterwards.
  objc::send<id()>(objc::send<id()>(objc::cls<"NSObject">(), objc::sel<"new">()), objc::sel<"autorelease">());
}
void willSuspend(id self, SEL) { suspensions().push_back(self); }

// Replaces the methods on UIApplication, which every application class inherits,
// and on SpringBoard, which has its own applicationDidFinishLaunching:.
void hookApplication() {
  Class application = objc::cls<"UIApplication">();
  class_replaceMethod(application, objc::sel<"applicationDidFinishLaunching:">(),
                      reinterpret_cast<IMP>(&didFinishLaunching), "v@:@");
  class_replaceMethod(application, objc::sel<"applicationWillSuspend">(), reinterpret_cast<IMP>(&willSuspend), "v@:");
  if (Class homeScreen = objc_getClass("SpringBoard"))
    class_replaceMethod(homeScreen, objc::sel<"applicationDidFinishLaunching:">(),
                        reinterpret_cast<IMP>(&didFinishLaunching), "v@:@");
}

class Launch : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    launches().clear();
    suspensions().clear();
    hookApplication();
  }
};

TEST_F(Launch, TheHomeScreenLaunchesItsSpringBoard) {
  sim::statusBar::window();  // built now, so that only what the launch itself leaves is counted
  unsigned long before = sim_runtime_live_objects();
  sim::launchApplication();
  id application = sim::makeApplicationObject();
  EXPECT_STREQ(object_getClassName(application), "SpringBoard");
  EXPECT_THAT(launches(), ElementsAre(std::pair{application, application}));
  EXPECT_THAT(details("launch"), ElementsAre("SpringBoard"));
  EXPECT_EQ(sim_runtime_live_objects(), before + 1);  // the application object, nothing autoreleased left
  EXPECT_EQ(objc::send<id()>(objc::cls<"UIApplication">(), objc::sel<"sharedApplication">()), application);
}

TEST_F(Launch, SuspendingTellsTheApplication) {
  sim::launchApplication();
  sim::suspendApplication();
  EXPECT_THAT(suspensions(), ElementsAre(sim::makeApplicationObject()));
}

TEST(LaunchInAnApp, AnAppLaunchesAUIApplication) {
  sim::ProcessConfig config;
  config.executablePath = "/var/containers/Bundle/Application/Example.app/Example";
  sim::Process::boot(config);
  sim::diagnostics().setEchoToStderr(false);
  launches().clear();
  hookApplication();
  sim::launchApplication();
  id application = sim::makeApplicationObject();
  EXPECT_STREQ(object_getClassName(application), "UIApplication");
  EXPECT_THAT(launches(), ElementsAre(std::pair{application, application}));
  EXPECT_THAT(details("launch"), ElementsAre("UIApplication"));
}

}  // namespace
}  // namespace device_test
