#include "prompt/QuickAction.hpp"

#include "Foundation/ProcessInfo.hpp"
#include "UIKit/Button.hpp"
#include "UIKit/GestureRecognizer.hpp"
#include "UIKit/Label.hpp"
#include "UIKit/LayoutConstraint.hpp"
#include "UIKit/ViewController.hpp"
#include "settings/Settings.hpp"
#include "kit/HostClasses.hpp"
#include "prompt/Globals.hpp"
#include "views/Assets.hpp"
#include "views/ColourScheme.hpp"
#include "views/PromptParts.hpp"

void (*origBatteryLayoutSubviews)(id, SEL);
void (*origApplicationWillSuspend)(id, SEL);

namespace {

using vantle::activate;

// Marks a battery view that already carries the library's tap recogniser.
const char kRecognizerKey = 0;
// Keeps a sheet's popover delegate alive as long as the sheet: the popover does
// not retain its delegate, and the platform may ask it after presentation began.
const char kDelegateKey = 0;

// The two dismissals animate once a sheet has been shown (lpmBaseVC holds it).
// Without the icon controller (outside the home screen), or with one that does
// not present (iOS 17), nothing was presented.
void dismissSheet() {
  SB::IconController* icons = SB::IconController::sharedInstance();
  if (icons != nullptr && icons->canDismiss()) icons->dismissViewControllerAnimated(lpmBaseVC.get() != nullptr, nullptr);
}

// The sheet's one round button: off when Low Power Mode is on, else on.
UI::Button* makeSheetButton(id batteryView, bool lowPowerOn) {
  UI::Button* button = vantle::makeRoundButton(lowPowerOn ? kDisableImagePath : kEnableImagePath, batteryView,
                                               objc::sel<"lpmAction">());
  lpmButton.adopt(button);
  vantle::colourButtonBackground(button, lowPowerOn ? vantle::ButtonRole::Dismiss : vantle::ButtonRole::Enable,
                                 colourScheme);
  return button;
}

UI::Label* makeSheetLabel(bool lowPowerOn) {
  UI::Label* label = UI::Label::alloc()->init();
  lpmLabel.adopt(label);
  label->setTextColor(UI::Color::labelColor());
  label->setFont(UI::Font::boldSystemFontOfSize(14.0));
  label->setText(NS::String::string(lowPowerOn ? "Disable LPM" : "Enable LPM"));
  label->setTextAlignment(UI::TextAlignmentLeft);
  return label;
}

}  // namespace

void batteryLayoutSubviews(id self, SEL _cmd) {
  if (origBatteryLayoutSubviews != nullptr) origBatteryLayoutSubviews(self, _cmd);
  auto* battery = reinterpret_cast<UI::View*>(self);
  battery->setUserInteractionEnabled(true);
  // One recogniser per battery view: layout passes come often, taps should not multiply.
  if (objc_getAssociatedObject(self, &kRecognizerKey) != nullptr) return;
  UI::TapGestureRecognizer* tap = UI::TapGestureRecognizer::alloc()->initWithTarget(self, objc::sel<"invokeLPMSheet">());
  UI::addGestureRecognizer(battery, tap);
  objc_setAssociatedObject(self, &kRecognizerKey, reinterpret_cast<id>(tap), OBJC_ASSOCIATION_ASSIGN);
  tap->release();
}

// The sheet is presented by the home screen's icon controller. Where there is
// none (in an app), or it cannot present (iOS 17, where it is no view
// controller), the tap does nothing: no sheet, and no haptic confirming nothing.
void invokeLPMSheet(id self, SEL) {
  SB::IconController* icons = SB::IconController::sharedInstance();
  if (icons == nullptr || !icons->canPresent()) return;
  bool lowPowerOn = NS::ProcessInfo::processInfo()->isLowPowerModeEnabled();

  UI::ViewController* content = UI::ViewController::alloc()->init();
  content->setModalPresentationStyle(UI::ModalPresentationPopover);
  content->setPreferredContentSize(CG::Size{170.0, 65.0});
  UI::View* contentView = content->view();

  UI::Button* button = makeSheetButton(self, lowPowerOn);
  vantle::pinRoundButton(button, contentView, vantle::Edge::Trailing, 10.0);

  UI::Label* label = makeSheetLabel(lowPowerOn);
  contentView->addSubview(label);
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(label->centerYAnchor()->constraintEqualToAnchor(contentView->centerYAnchor()));
  activate(label->leadingAnchor()->constraintEqualToAnchorConstant(contentView->leadingAnchor(), 10.0));

  UI::PopoverPresentationController* popover = content->popoverPresentationController();
  NS::Object* delegate = NS::Object::alloc(objc::cls<"LPMPopViewController">())->init();
  objc_setAssociatedObject(reinterpret_cast<id>(content), &kDelegateKey, reinterpret_cast<id>(delegate),
                           OBJC_ASSOCIATION_RETAIN_NONATOMIC);
  if (popover != nullptr) {
    popover->setDelegate(delegate);
    popover->setPermittedArrowDirections(UI::PopoverArrowDirectionUp);
    popover->setSourceView(reinterpret_cast<UI::View*>(self));
  }

  // Kept so that the sheet's dismissals animate; replaced at the next tap.
  lpmBaseVC = content;
  icons->presentViewController(content, true, nullptr);

  if (colourScheme) {
    if (popover != nullptr) popover->setBackgroundColor(vantle::backgroundColor());
    label->setTextColor(vantle::fontColor());
  }
  vantle::colourButtonSymbol(button, colourScheme);
  objc::send<void()>(self, objc::sel<"invokeHapticFeedback">());

  content->release();
  if (delegate != nullptr) delegate->release();
}

void lpmAction(id self, SEL) {
  objc::send<void()>(self, objc::sel<"invokeHapticFeedback">());
  bool lowPowerOn = NS::ProcessInfo::processInfo()->isLowPowerModeEnabled();
  PS::LowPowerModeSettingsDetail::setEnabled(!lowPowerOn);
  dismissSheet();
}

void invokeHapticFeedback(id, SEL) { playHaptic(hapticEnabled, hapticStrength); }

// Only a sheet the quick action presented closes: whatever else the icon
// controller presents is the home screen's own. The sheet is known by the
// delegate it carries, not by lpmBaseVC: a tap while a sheet shows builds
// another that cannot be presented, and lpmBaseVC holds that one.
void applicationWillSuspend(id self, SEL _cmd) {
  if (origApplicationWillSuspend != nullptr) origApplicationWillSuspend(self, _cmd);
  SB::IconController* icons = SB::IconController::sharedInstance();
  if (icons == nullptr || !icons->knowsPresented()) return;
  UI::ViewController* presented = icons->presentedViewController();
  if (presented != nullptr && objc_getAssociatedObject(reinterpret_cast<id>(presented), &kDelegateKey) != nullptr)
    dismissSheet();
}
