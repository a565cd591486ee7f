#include "prompt/PromptWindow.hpp"

#include "Foundation/Notification.hpp"
#include "Foundation/Perform.hpp"
#include "UIKit/Animation.hpp"
#include "UIKit/Device.hpp"
#include "UIKit/Screen.hpp"
#include "UIKit/Window.hpp"
#include "settings/ScreenHeights.hpp"
#include "settings/Settings.hpp"
#include "prompt/Globals.hpp"
#include "views/BannerView.hpp"
#include "views/CapsuleView.hpp"
#include "views/Notifications.hpp"

namespace {

objc::Strong<UI::Window> lpmWindow;
float bannerHeight;
float bannerTopInset;

constexpr double kSlideDuration = 0.3;
constexpr double kHideDelay = 0.4;
constexpr double kHiddenY = -150.0;
constexpr double kWindowHeight = 160.0;
constexpr double kCapsuleShownY = 40.0;

struct BannerRow {
  double height;
  float bannerHeight;
  float topInset;
};

const BannerRow kBannerRows[] = {{667, 100, 25}, {736, 110, 25}, {812, 110, 40}, {896, 120, 40},
                                 {844, 110, 40}, {780, 110, 25}, {926, 120, 40}};

double screenWidth() { return UI::Screen::mainScreen()->bounds().size.width; }

CG::Rect bannerFrame(double y) {
  return CG::makeRect(10.0, y, screenWidth() - 20.0, static_cast<double>(bannerHeight));
}

CG::Rect capsuleFrame(double y) { return CG::makeRect(screenWidth() * 0.5 - 135.0, y, 270.0, 60.0); }

UI::View* asView(NS::Object* object) { return reinterpret_cast<UI::View*>(object); }

// Moves the prompt view chosen by the interface style; any other style has none,
// and neither does a process where the view could not be made.
void placePrompt(bool shown) {
  if (interfaceStyle == 1 && capsuleView)
    asView(capsuleView)->setFrame(capsuleFrame(shown ? kCapsuleShownY : kHiddenY));
  else if (interfaceStyle == 0 && bannerView)
    asView(bannerView)->setFrame(bannerFrame(shown ? static_cast<double>(bannerTopInset) : kHiddenY));
}

void setWindowHidden(bool hidden) {
  if (lpmWindow) lpmWindow->setHidden(hidden);
}

void slideIn(objc::Block*) { placePrompt(true); }
void slideOut(objc::Block*) { placePrompt(false); }

}  // namespace

void layoutDeviceSize(id, SEL) {
  const BannerRow& row = rowForScreenHeight(kBannerRows, UI::Screen::mainScreen()->bounds().size.height);
  bannerHeight = row.bannerHeight;
  bannerTopInset = row.topInset;
}

void setupLPM(id, SEL) {
  if (lpmWindow) return;
  UI::Window* window = UI::Window::alloc()->initWithFrame(CG::makeRect(0, 0, screenWidth(), kWindowHeight));
  if (window == nullptr) return;
  lpmWindow.adopt(window);
  window->setBackgroundColor(UI::Color::clearColor());
  window->setHidden(true);
  window->setWindowLevel(UI::WindowLevelStatusBar + 100);
  window->setUserInteractionEnabled(true);
  if (interfaceStyle == 1) {
    capsuleView.adopt(vantle::CapsuleView::alloc()->initWithFrame(capsuleFrame(kHiddenY)));
    if (capsuleView) window->addSubview(asView(capsuleView));
  } else if (interfaceStyle == 0) {
    bannerView.adopt(vantle::BannerView::alloc()->initWithFrame(bannerFrame(kHiddenY)));
    if (bannerView) window->addSubview(asView(bannerView));
  }
}

void invokeLPMBanner(id self, SEL) {
  UI::Device* device = UI::Device::currentDevice();
  device->setBatteryMonitoringEnabled(true);
  if (device->batteryState() == UI::DeviceBatteryStateCharging) return;
  // A hide still pending from the last dismissal must not hide this showing.
  NS::cancelPreviousPerformRequests(self, objc::sel<"dismissWindow">(), nullptr);
  NS::NotificationCenter::defaultCenter()->postNotificationName(NS::String::string(vantle::kPresentedNotification),
                                                                self);
  setWindowHidden(false);
  UI::animateWithDuration(kSlideDuration, objc::globalBlock<&slideIn>());
}

void dismissAlert(id self, SEL) {
  UI::animateWithDuration(kSlideDuration, objc::globalBlock<&slideOut>());
  NS::performSelectorAfterDelay(self, objc::sel<"dismissWindow">(), nullptr, kHideDelay);
}

void dismissWindow(id, SEL) { setWindowHidden(true); }
