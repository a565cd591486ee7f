// UIViewController: its lazily made view, and presenting one controller at a
// time. The presented controller's view goes into the presenter's window at the
// place its presentation style gives it. Presentations made by the home
// screen's icon controller are recorded, since a person sees them come and go.
#include <algorithm>
#include <string>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"
#include "sim/uikit/ControlsRegistration.hpp"
#include "sim/uikit/Dimming.hpp"
#include "sim/uikit/Popover.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {
namespace {

constexpr long kModalPresentationPopover = 7;
// What a popover shows when its content has no preferred size.
constexpr CG::Size kDefaultPopoverSize{320, 480};

struct ControllerState {
  id view = nullptr;  // retained
  long modalPresentationStyle = 0;
  CG::Size preferredContentSize;
  id popover = nullptr;     // retained; made on first request while the style is popover
  id presented = nullptr;   // retained while it is presented
  id presenting = nullptr;  // not retained: the presenter retains us
  // The transition of what this controller presents, while it has not run yet,
  // and the completion to call when it has.
  Clock::TimerId transition = 0;
  objc::Block* completion = nullptr;
  // Where what this controller presents shows, set when the presentation begins.
  PresentedAs presentedAs = PresentedAs::Sheet;
  PopoverPlacement placement{};
  id dimmingView = nullptr;  // retained while what this controller presents shows as a popover
};

Attached<ControllerState> state("_simViewController");

// Presenters in the order their presentations began. Never destroyed:
// controllers may still be freed while the process exits.
std::vector<id>& presenters() {
  static auto* list = new std::vector<id>();
  return *list;
}

bool isKindOf(id object, const char* className) {
  Class cls = objc_getClass(className);
  return object != nullptr && cls != nullptr && objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), cls);
}

bool isController(id object) { return isKindOf(object, "UIViewController"); }

CG::Size screenSize() {
  id screen = objc::send<id()>(objc::cls<"UIScreen">(), objc::sel<"mainScreen">());
  return objc::send<CG::Rect()>(screen, objc::sel<"bounds">()).size;
}

// Frames of views in windows are in window coordinates; a window (or any root)
// sits at its own frame on screen.
CG::Rect screenFrameOf(id view) {
  CG::Rect frame = frameInRoot(view);
  id root = view;
  while (viewState(root)->superview != nullptr) root = viewState(root)->superview;
  if (root != view) {
    frame.origin.x += viewState(root)->frame.origin.x;
    frame.origin.y += viewState(root)->frame.origin.y;
  }
  return frame;
}

std::optional<Dismissal>& latestDismissal() {
  static auto* latest = new std::optional<Dismissal>();
  return *latest;
}

void record(id presenter, const std::string& kind, const std::string& detail) {
  if (isKindOf(presenter, "SBIconController")) Process::current().record(kind, detail);
}

// Calls a completion block: no arguments, no result.
void complete(objc::Block* completion) { objc::invokeBlock(completion); }

id init(id self, SEL) { return objc::sendSuper<id()>(self, objc::cls<"NSObject">(), objc::sel<"init">()); }

void setView(id self, SEL, id view) { assignRetained(state.of(self).view, view); }

// A plain view filling the screen, as the platform makes for a controller
// without a view of its own.
void loadView(id self, SEL) {
  CG::Size screen = screenSize();
  id view = objc::send<id(CG::Rect)>(objc::send<id()>(objc::cls<"UIView">(), objc::sel<"alloc">()),
                                     objc::sel<"initWithFrame:">(), CG::makeRect(0, 0, screen.width, screen.height));
  objc::send<void(id)>(self, objc::sel<"setView:">(), view);
  objc::release(view);
}

void viewDidLoad(id, SEL) {}

id view(id self, SEL) {
  if (state.of(self).view == nullptr) {
    objc::send<void()>(self, objc::sel<"loadView">());
    if (state.of(self).view != nullptr) objc::send<void()>(self, objc::sel<"viewDidLoad">());
  }
  return state.of(self).view;
}

bool isViewLoaded(id self, SEL) { return state.of(self).view != nullptr; }

long modalPresentationStyle(id self, SEL) { return state.of(self).modalPresentationStyle; }
void setModalPresentationStyle(id self, SEL, long style) { state.of(self).modalPresentationStyle = style; }

CG::Size preferredContentSize(id self, SEL) { return state.of(self).preferredContentSize; }
void setPreferredContentSize(id self, SEL, CG::Size size) { state.of(self).preferredContentSize = size; }

id popoverPresentationController(id self, SEL) {
  ControllerState& controller = state.of(self);
  if (controller.popover == nullptr && controller.modalPresentationStyle == kModalPresentationPopover)
    controller.popover = makePopover(self);
  return controller.popover;
}

id presentedViewController(id self, SEL) { return state.of(self).presented; }
id presentingViewController(id self, SEL) { return state.of(self).presenting; }

// Popover or sheet, and where, decided once as the presentation begins.
void placePresentation(ControllerState& presenter, id controller) {
  CG::Size screen = screenSize();
  bool compact = screen.width < kRegularWidth;
  id popover = state.of(controller).modalPresentationStyle == kModalPresentationPopover
                   ? objc::send<id()>(controller, objc::sel<"popoverPresentationController">())
                   : nullptr;
  if (popover != nullptr && staysPopover(popover, compact)) {
    const PopoverState& p = *popoverState(popover);
    CG::Rect source = p.sourceView != nullptr ? screenFrameOf(p.sourceView)
                                              : CG::makeRect(screen.width / 2, 0, 0, 0);  // nothing to point at
    CG::Size size = state.of(controller).preferredContentSize;
    if (size.width <= 0 || size.height <= 0) size = kDefaultPopoverSize;
    presenter.presentedAs = PresentedAs::Popover;
    presenter.placement = placePopover(source, size, screen, p.permittedArrowDirections);
  } else {
    // A sheet covers the screen below the status bar, with a little of what it
    // covers showing above it.
    double top = (screen.height >= 812 ? 44 : 20) + 10;
    presenter.presentedAs = PresentedAs::Sheet;
    presenter.placement = {CG::makeRect(0, top, screen.width, screen.height - top), {}, 0};
  }
}

// A popover first lays a dimming view over the whole window, beneath its content.
void dimWindow(id presenter, id window) {
  ControllerState& p = state.of(presenter);
  if (p.presentedAs != PresentedAs::Popover) return;
  const CG::Size size = viewState(window)->frame.size;
  p.dimmingView = makeDimmingView(presenter, CG::makeRect(0, 0, size.width, size.height));
  if (p.dimmingView != nullptr) objc::send<void(id)>(window, objc::sel<"addSubview:">(), p.dimmingView);
}

// Puts the presented view in the presenter's window (when it has one), at the
// place its presentation takes on screen.
void showPresentedView(id presenter, id controller, const CG::Rect& onScreen) {
  id content = objc::send<id()>(controller, objc::sel<"view">());
  if (content == nullptr) return;
  id presenterView = state.of(presenter).view;
  id window = presenterView != nullptr ? objc::send<id()>(presenterView, objc::sel<"window">()) : nullptr;
  CG::Rect frame = onScreen;
  if (window != nullptr) {
    frame.origin.x -= viewState(window)->frame.origin.x;
    frame.origin.y -= viewState(window)->frame.origin.y;
  }
  objc::send<void(CG::Rect)>(content, objc::sel<"setFrame:">(), frame);
  if (window == nullptr) return;
  dimWindow(presenter, window);
  objc::send<void(id)>(window, objc::sel<"addSubview:">(), content);
}

// The presentation's transition: placed (the popover's delegate is asked now),
// put on screen and recorded, then its completion is called.
void runTransition(id self) {
  ControllerState& presenter = state.of(self);
  presenter.transition = 0;
  id controller = presenter.presented;
  objc::Block* completion = presenter.completion;
  presenter.completion = nullptr;
  presenters().push_back(self);
  placePresentation(presenter, controller);
  showPresentedView(self, controller, presenter.placement.contentFrame);
  record(self, "present",
         std::string(object_getClassName(controller)) +
             (presenter.presentedAs == PresentedAs::Popover ? " popover" : " sheet"));
  complete(completion);
}

// As on the platform, the controller is presented at once, but takes its place
// on screen in the transition that runs after this call has returned, later in
// the same turn of the run loop.
void presentViewController(id self, SEL, id controller, bool, objc::Block* completion) {
  if (!isController(controller)) return;
  ControllerState& presenter = state.of(self);
  if (presenter.presented != nullptr || controller == self || state.of(controller).presenting != nullptr) {
    // The platform only warns, and presents nothing.
    diagnostics().note(std::string("Attempt to present ") + object_getClassName(controller) + " on " +
                       object_getClassName(self) + " which is already presenting");
    return;
  }
  objc::retain(controller);
  presenter.presented = controller;
  state.of(controller).presenting = self;
  presenter.completion = completion;
  presenter.transition = Process::current().clock().schedule(0, [self] { runTransition(self); });
}

// Ends what `self` presents (and whatever that presents in turn); false when
// it presents nothing.
bool endPresentation(id self, bool animated) {
  ControllerState& presenter = state.of(self);
  id controller = presenter.presented;
  if (controller == nullptr) return false;
  // Ended before its transition ran: it never showed.
  bool shown = presenter.transition == 0;
  if (!shown) {
    Process::current().clock().cancel(presenter.transition);
    presenter.transition = 0;
    presenter.completion = nullptr;
  }
  endPresentation(controller, false);
  retireDimmingView(presenter.dimmingView);
  objc::release(presenter.dimmingView);
  presenter.dimmingView = nullptr;
  if (id content = state.of(controller).view; content != nullptr && viewState(content)->superview != nullptr)
    objc::send<void()>(content, objc::sel<"removeFromSuperview">());
  presenter.presented = nullptr;
  state.of(controller).presenting = nullptr;
  std::vector<id>& list = presenters();
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  latestDismissal() = Dismissal{object_getClassName(controller), animated};
  if (shown) record(self, "dismiss", object_getClassName(controller));
  objc::release(controller);
  return true;
}

// Dismisses what this controller presents; with nothing presented it does nothing.
void dismissViewControllerAnimated(id self, SEL, bool animated, objc::Block* completion) {
  objc::retain(self);
  if (endPresentation(self, animated)) complete(completion);
  objc::release(self);
}

void dealloc(id self, SEL) {
  if (ControllerState* controller = state.peek(self)) {
    endPresentation(self, false);
    if (controller->popover != nullptr) popoverState(controller->popover)->presentedController = nullptr;
    objc::release(controller->popover);
    objc::release(controller->view);
  }
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

Presentation describe(id presenter) {
  const ControllerState& p = state.of(presenter);
  Presentation shown;
  shown.presenter = presenter;
  shown.controller = p.presented;
  shown.style = p.presentedAs;
  shown.contentFrame = p.placement.contentFrame;
  shown.arrowTip = p.placement.arrowTip;
  shown.arrowDirection = p.placement.arrowDirection;
  if (const PopoverState* popover = popoverState(state.of(p.presented).popover))
    shown.backgroundColor = popover->backgroundColor;
  return shown;
}

void registerViewControllerClasses() {
  registerPopoverClass();
  registerDimmingViewClass();
  objc::ClassBuilder builder("UIViewController", objc::cls<"NSObject">());
  state.declare(builder);
  builder.method<&init>("init")
      .method<&view>("view")
      .method<&setView>("setView:")
      .method<&loadView>("loadView")
      .method<&viewDidLoad>("viewDidLoad")
      .method<&isViewLoaded>("isViewLoaded")
      .method<&modalPresentationStyle>("modalPresentationStyle")
      .method<&setModalPresentationStyle>("setModalPresentationStyle:")
      .method<&preferredContentSize>("preferredContentSize")
      .method<&setPreferredContentSize>("setPreferredContentSize:")
      .method<&popoverPresentationController>("popoverPresentationController")
      .method<&presentViewController>("presentViewController:animated:completion:")
      .method<&dismissViewControllerAnimated>("dismissViewControllerAnimated:completion:")
      .method<&presentedViewController>("presentedViewController")
      .method<&presentingViewController>("presentingViewController")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

// After UIView and UIColor.
PlatformModule viewControllerModule("UIViewController", 13, &registerViewControllerClasses, Availability::Everywhere);

}  // namespace

std::vector<Presentation> presentations() {
  std::vector<Presentation> shown;
  for (id presenter : presenters()) shown.push_back(describe(presenter));
  return shown;
}

std::optional<Presentation> presentationBy(id presenter) {
  if (!isController(presenter) || state.of(presenter).presented == nullptr) return std::nullopt;
  if (state.of(presenter).transition != 0) return std::nullopt;  // not on screen yet
  return describe(presenter);
}

std::optional<Dismissal> lastDismissal() { return latestDismissal(); }

std::optional<Presentation> presentationShowing(id view) {
  if (view == nullptr) return std::nullopt;
  for (id presenter : presenters())
    if (state.of(state.of(presenter).presented).view == view) return describe(presenter);
  return std::nullopt;
}

}  // namespace sim::uikit
