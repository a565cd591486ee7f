// UIWindow: levels, starting hidden, the shown/hidden events, and the list of
// visible windows that drawing uses.
#include "UIKit/Window.hpp"
#include "sim/uikit/Window.hpp"
#include "tests/device/DeviceTest.hpp"

namespace device_test {
namespace {

using ::testing::ElementsAre;

class Windows : public DeviceTest {
 protected:
  // A window owned by the test's pool.
  static UI::Window* window(UI::WindowLevel level = UI::WindowLevelNormal) {
    UI::Window* made = UI::Window::alloc()->initWithFrame(CG::makeRect(0, 0, 390, 844));
    made->setWindowLevel(level);
    return objc::send<UI::Window*()>(made, objc::sel<"autorelease">());
  }
  static void show(UI::Window* window) { objc::send<void()>(window, objc::sel<"makeKeyAndVisible">()); }
  static std::vector<id> visible() { return sim::uikit::visibleWindows(); }
};

TEST_F(Windows, StartHiddenAtTheNormalLevel) {
  UI::Window* made = UI::Window::alloc()->initWithFrame(CG::makeRect(0, 0, 10, 10));
  EXPECT_TRUE(made->isHidden());
  EXPECT_EQ(made->windowLevel(), UI::WindowLevelNormal);
  EXPECT_TRUE(made->isKindOfClass(UI::View::cls()));
  made->setWindowLevel(UI::WindowLevelStatusBar);
  EXPECT_EQ(made->windowLevel(), 1000);
  made->release();
  EXPECT_TRUE(details("window").empty());
}

TEST_F(Windows, ShownAndHiddenAreRecordedOnlyWhenTheyChange) {
  UI::Window* w = window();
  w->setHidden(true);  // already hidden
  show(w);
  EXPECT_FALSE(w->isHidden());
  show(w);
  w->setHidden(false);
  w->setHidden(true);
  w->setHidden(true);
  w->setHidden(false);
  EXPECT_THAT(details("window"), ElementsAre("shown", "hidden", "shown"));
}

TEST_F(Windows, VisibleWindowsAreOrderedByLevelThenByCreation) {
  UI::Window* statusBar = window(UI::WindowLevelStatusBar);
  UI::Window* first = window();
  UI::Window* hidden = window(500);
  UI::Window* second = window();
  UI::Window* below = window(-1);
  for (UI::Window* w : {statusBar, first, second, below}) show(w);
  (void)hidden;
  EXPECT_THAT(visible(), ElementsAre(below->asId(), first->asId(), second->asId(), statusBar->asId()));

  first->setWindowLevel(2000);  // a level change reorders at once
  second->setHidden(true);
  EXPECT_THAT(visible(), ElementsAre(below->asId(), statusBar->asId(), first->asId()));
}

TEST_F(Windows, AFreedWindowLeavesTheList) {
  sim::withAutoreleasePool([] {
    UI::Window* kept = window();
    show(kept);
    UI::Window* freed = UI::Window::alloc()->initWithFrame(CG::makeRect(0, 0, 10, 10));
    show(freed);
    EXPECT_EQ(visible().size(), 2u);
    freed->release();
    EXPECT_THAT(visible(), ElementsAre(kept->asId()));
  });
}

TEST_F(Windows, ViewsFindTheirWindow) {
  UI::Window* w = window();
  UI::View* outer = objc::send<UI::View*()>(UI::View::alloc()->init(), objc::sel<"autorelease">());
  UI::View* inner = objc::send<UI::View*()>(UI::View::alloc()->init(), objc::sel<"autorelease">());
  outer->addSubview(inner);
  EXPECT_EQ(inner->window(), nullptr);
  w->addSubview(outer);
  EXPECT_EQ(inner->window(), w);
  EXPECT_EQ(outer->window(), w);
}

}  // namespace
}  // namespace device_test
