// UIViewController presentations and popovers, as the platform behaves.
#include "UIKit/Window.hpp"
#include "objc/Block.hpp"
#include "tests/quickaction/Platform.hpp"

namespace quickaction {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Appends "completed" to the journal, so a test can count how many completion blocks ran and see
// their order against other journal entries.
void completed(objc::Block*) { journal().push_back("completed"); }
// Wraps `completed` as a global block to pass as a completion argument to present and dismiss
// calls.
objc::Block* completion() { return objc::globalBlock<&completed>(); }

// Replacement dealloc: it records "<class> freed" first and then forwards to UIViewController's
// dealloc. Without the super call the controller's own teardown would be skipped.
void noteDealloc(id self, SEL) {
  journal().push_back(std::string(object_getClassName(self)) + " freed");
  objc::sendSuper<void()>(self, objc::cls<"UIViewController">(), objc::sel<"dealloc">());
}

// Registers a UIViewController subclass whose dealloc is noteDealloc, so a test can tell exactly
// which call frees an instance.
Class journalledController() {
  objc::ClassBuilder builder("JournalledController", objc::cls<"UIViewController">());
  builder.method<&noteDealloc>("dealloc");
  return builder.registerClass();
}

using Presenting = PlatformTest;

// The view is made lazily. isViewLoaded is false until the first view read, which builds a 390 by
// 844 view. A second read returns the same object. A plain controller starts full-screen and has
// no popover controller.
TEST_F(Presenting, AControllerMakesAScreenSizedViewOnFirstUse) {
  UI::ViewController* c = controller();
  EXPECT_FALSE(objc::send<bool()>(c, objc::sel<"isViewLoaded">()));
  UI::View* view = c->view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->frame(), CG::makeRect(0, 0, 390, 844));
  EXPECT_EQ(c->view(), view);
  EXPECT_EQ(c->modalPresentationStyle(), UI::ModalPresentationFullScreen);
  EXPECT_EQ(c->popoverPresentationController(), nullptr) << "only a popover-style controller has one";
  c->release();
}

// A second present while the first is still pending is refused. Only `first` becomes presented,
// `second` gets no presenting controller, and one diagnostic line warns. Only one completion runs,
// and it runs after finishTransitions, not inside the present call.
TEST_F(Presenting, OneAtATimeEachWithItsCompletion) {
  UI::ViewController* presenter = controller();
  UI::ViewController* first = controller();
  UI::ViewController* second = controller();
  presenter->presentViewController(first, true, completion());
  presenter->presentViewController(second, true, completion());
  EXPECT_THAT(journal(), IsEmpty()) << "completed once the transition has run";
  finishTransitions();
  EXPECT_EQ(presenter->presentedViewController(), first);
  EXPECT_EQ(objc::send<id()>(first, objc::sel<"presentingViewController">()), reinterpret_cast<id>(presenter));
  EXPECT_EQ(objc::send<id()>(second, objc::sel<"presentingViewController">()), nullptr);
  EXPECT_THAT(journal(), ElementsAre("completed"));
  EXPECT_THAT(sim::diagnostics().lines(), ::testing::SizeIs(1)) << "the platform warns";

  // A non-animated dismissal is recorded with animated false. Across this call and the next one,
  // with nothing left to dismiss, the journal gains one more completion.
  presenter->dismissViewControllerAnimated(false, completion());
  ASSERT_TRUE(sim::uikit::lastDismissal());
  EXPECT_FALSE(sim::uikit::lastDismissal()->animated);
  presenter->dismissViewControllerAnimated(false, completion());  // nothing left to dismiss
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  EXPECT_EQ(objc::send<id()>(first, objc::sel<"presentingViewController">()), nullptr);
  EXPECT_THAT(journal(), ElementsAre("completed", "completed"));
  // Presentations by an ordinary controller leave no "present" events.
  EXPECT_THAT(details("present"), IsEmpty()) << "only the icon controller's presentations are recorded";

  // Once the first is dismissed the slot is free again. `second` becomes presented as soon as the
  // call returns.
  presenter->presentViewController(second, false, nullptr);
  EXPECT_EQ(presenter->presentedViewController(), second);
  // Each controller came from `new`, so the test owns and releases all three.
  for (UI::ViewController* c : {presenter, first, second}) c->release();
}

// The presenter retains what it presents. The test's own release frees nothing. The dismissal
// drops the last reference, and the journal shows "freed" right after an animated dismiss with no
// finishTransitions.
TEST_F(Presenting, HoldsWhatItPresentsUntilDismissed) {
  UI::ViewController* presenter = controller();
  id presented = objc::send<id()>(journalledController(), objc::sel<"new">());
  presenter->presentViewController(reinterpret_cast<UI::ViewController*>(presented), false, nullptr);
  objc::release(presented);
  EXPECT_THAT(journal(), IsEmpty());
  presenter->dismissViewControllerAnimated(true, nullptr);
  EXPECT_THAT(journal(), ElementsAre("JournalledController freed"));
  presenter->release();
}

// sharedInstance returns the same icon controller on each call. Its presentation puts the page's
// view into the icon controller's window, at the frame shown() reports as contentFrame. An
// animated dismissal detaches the view at once, and both steps are recorded as "present <class>
// <style>" and "dismiss <class>".
TEST_F(Presenting, TheIconControllerRecordsAndShowsInItsWindow) {
  auto* icons = reinterpret_cast<UI::ViewController*>(iconController());
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(iconController(), reinterpret_cast<id>(icons)) << "one per process";
  UI::ViewController* page = controller();
  icons->presentViewController(page, false, nullptr);
  finishTransitions();
  id window = objc::send<id()>(reinterpret_cast<id>(icons->view()), objc::sel<"window">());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(objc::send<id()>(reinterpret_cast<id>(page->view()), objc::sel<"window">()), window);
  EXPECT_EQ(sim::uikit::viewState(reinterpret_cast<id>(page->view()))->frame, shown()->contentFrame);
  icons->dismissViewControllerAnimated(true, nullptr);
  EXPECT_EQ(page->view()->superview(), nullptr);
  EXPECT_THAT(lines({"present", "dismiss"}), ElementsAre("present UIViewController sheet", "dismiss UIViewController"));
  ASSERT_TRUE(sim::uikit::lastDismissal());
  EXPECT_EQ(sim::uikit::lastDismissal()->controllerClass, "UIViewController");
  EXPECT_TRUE(sim::uikit::lastDismissal()->animated);
  page->release();
}

// What a test delegate answers when asked whether to adapt.
long answer = 0;
// The delegate method, taking self, _cmd, the presentation controller and a trait collection. It
// records "asked" and returns the global `answer`. Per the cases below, -1 keeps a popover, while
// 0 and 1 turn it into a sheet.
long adaptiveStyle(id, SEL, id, id) {
  journal().push_back("asked");
  return answer;
}

// Registers TestPopoverDelegate, an NSObject subclass that answers through adaptiveStyle. It
// returns a new instance that the caller must release.
id makeDelegate() {
  objc::ClassBuilder builder("TestPopoverDelegate", objc::cls<"NSObject">());
  builder.method<&adaptiveStyle>("adaptivePresentationStyleForPresentationController:traitCollection:");
  return objc::send<id()>(builder.registerClass(), objc::sel<"new">());
}

struct AdaptCase {
  const char* name;
  double screenWidth;
  std::optional<long> delegateAnswer;  // no delegate when empty
  // The style the presentation ends with once its transition has run.
  sim::uikit::PresentedAs expected;
};

class Adapting : public PlatformTest, public ::testing::WithParamInterface<AdaptCase> {};

TEST_P(Adapting, APopoverStaysAPopoverOnlyWhereItMay) {
  const AdaptCase& c = GetParam();
  sim::uikit::setScreenSize(CG::Size{c.screenWidth, 844});
  UI::ViewController* presenter = controller();
  UI::ViewController* content = controller();
  content->setModalPresentationStyle(UI::ModalPresentationPopover);
  content->setPreferredContentSize(CG::Size{200, 100});
  UI::PopoverPresentationController* popover = content->popoverPresentationController();
  ASSERT_NE(popover, nullptr);
  EXPECT_EQ(content->popoverPresentationController(), popover);
  id delegate = nullptr;
  // `answer` is set before the delegate exists, so the delegate reads this case's value when it is
  // asked during the transition.
  if (c.delegateAnswer) {
    answer = *c.delegateAnswer;
    delegate = makeDelegate();
    popover->setDelegate(delegate);
  }
  presenter->presentViewController(content, false, nullptr);
  // Presented at once, but placed in the transition after the call returns.
  EXPECT_EQ(presenter->presentedViewController(), content);
  // The presentation is placed on screen only by finishTransitions, even though
  // presentedViewController is already set.
  EXPECT_FALSE(sim::uikit::presentationBy(reinterpret_cast<id>(presenter))) << "not on screen yet";
  EXPECT_THAT(journal(), IsEmpty()) << "not asked inside the call";
  finishTransitions();
  auto presentation = sim::uikit::presentationBy(reinterpret_cast<id>(presenter));
  ASSERT_TRUE(presentation);
  EXPECT_EQ(presentation->style, c.expected);
  bool compact = c.screenWidth < 600;
  // For example, RegularNotAsked answers 0, which on a compact screen would give a sheet. At width
  // 1024 the delegate is never asked, so the journal stays empty and the popover stays.
  EXPECT_EQ(journal().size(), compact && c.delegateAnswer ? 1u : 0u) << "the delegate is asked on compact screens";
  presenter->dismissViewControllerAnimated(false, nullptr);
  objc::release(delegate);
  presenter->release();
  content->release();
}

using Style = sim::uikit::PresentedAs;
// All compact cases use 390 and all regular cases use 1024. On a compact screen, only a delegate
// answering -1 keeps the popover. Answers 0 and 1, or no delegate at all, give a sheet. A regular
// screen stays a popover either way.
INSTANTIATE_TEST_SUITE_P(
    Screens, Adapting,
    ::testing::Values(AdaptCase{"CompactAnsweringNone", 390, -1, Style::Popover},
                      AdaptCase{"CompactAnsweringFullScreen", 390, 0, Style::Sheet},
                      AdaptCase{"CompactAnsweringPageSheet", 390, 1, Style::Sheet},
                      AdaptCase{"CompactWithoutDelegate", 390, std::nullopt, Style::Sheet},
                      AdaptCase{"RegularWithoutDelegate", 1024, std::nullopt, Style::Popover},
                      AdaptCase{"RegularNotAsked", 1024, 0, Style::Popover}),
    [](const auto& param) { return param.param.name; });

// The popover holds its delegate weakly: after the only release, delegate() reads nil. The
// presentation then adapts into a sheet on the default compact screen, and nothing is asked.
TEST_F(Presenting, AFreedDelegateBecomesNil) {
  UI::ViewController* content = controller();
  content->setModalPresentationStyle(UI::ModalPresentationPopover);
  UI::PopoverPresentationController* popover = content->popoverPresentationController();
  id delegate = makeDelegate();
  popover->setDelegate(delegate);
  EXPECT_EQ(reinterpret_cast<id>(popover->delegate()), delegate);
  objc::release(delegate);
  EXPECT_EQ(popover->delegate(), nullptr);

  UI::ViewController* presenter = controller();
  presenter->presentViewController(content, false, nullptr);
  finishTransitions();
  EXPECT_EQ(sim::uikit::presentationBy(reinterpret_cast<id>(presenter))->style, Style::Sheet);
  EXPECT_THAT(journal(), IsEmpty());
  presenter->release();
  content->release();
}

// The popover does not hold its delegate: one freed after the call but before
// the transition is not there to be asked, and the popover adapts into a sheet.
TEST_F(Presenting, ADelegateFreedBeforeTheTransitionIsNeverAsked) {
  UI::ViewController* content = controller();
  content->setModalPresentationStyle(UI::ModalPresentationPopover);
  id delegate = makeDelegate();
  answer = -1;
  content->popoverPresentationController()->setDelegate(delegate);
  auto* icons = reinterpret_cast<UI::ViewController*>(iconController());
  // The delegate is released between the present call and the transition. Because adaptation is
  // decided only in finishTransitions, nothing is asked, and the icon controller records a sheet.
  icons->presentViewController(content, true, nullptr);
  objc::release(delegate);
  finishTransitions();
  EXPECT_THAT(journal(), IsEmpty());
  EXPECT_EQ(shown()->style, Style::Sheet);
  EXPECT_THAT(details("present"), ElementsAre("UIViewController sheet"));
  content->release();
}

// Dismissing before the transition cancels the presentation entirely. The view is never attached,
// the completion never runs, and neither a present nor a dismiss event is recorded.
TEST_F(Presenting, DismissedBeforeItsTransitionItNeverShows) {
  auto* icons = reinterpret_cast<UI::ViewController*>(iconController());
  UI::ViewController* page = controller();
  icons->presentViewController(page, true, completion());
  icons->dismissViewControllerAnimated(false, nullptr);
  finishTransitions();
  EXPECT_EQ(icons->presentedViewController(), nullptr);
  EXPECT_FALSE(shown());
  EXPECT_EQ(page->view()->superview(), nullptr);
  EXPECT_THAT(journal(), IsEmpty()) << "its completion is never called";
  EXPECT_THAT(lines({"present", "dismiss"}), IsEmpty());
  page->release();
}

// The arrow field is the direction code the presentation reports: 1 for an arrow pointing up, 2
// for down in these cases.
struct PlaceCase {
  const char* name;
  CG::Rect source;  // in a full-screen window
  UI::PopoverArrowDirection permitted;
  CG::Rect content;
  CG::Point tip;
  unsigned long arrow;
};

class Placing : public PlatformTest, public ::testing::WithParamInterface<PlaceCase> {};

// The window spans the whole 390 by 844 screen, so the source frames are in screen coordinates.
// The delegate answering -1 keeps the content a popover on this compact width, so placement is
// actually exercised.
TEST_P(Placing, KeepsThePopoverOnScreenPointingAtItsSource) {
  const PlaceCase& c = GetParam();
  auto* window = UI::Window::alloc()->initWithFrame(CG::makeRect(0, 0, 390, 844));
  UI::View* source = viewAt(c.source);
  window->addSubview(source);
  UI::ViewController* presenter = controller();
  UI::ViewController* content = controller();
  content->setModalPresentationStyle(UI::ModalPresentationPopover);
  content->setPreferredContentSize(CG::Size{170, 65});
  UI::PopoverPresentationController* popover = content->popoverPresentationController();
  id delegate = makeDelegate();
  answer = -1;
  popover->setDelegate(delegate);
  popover->setSourceView(source);
  popover->setPermittedArrowDirections(c.permitted);
  presenter->presentViewController(content, false, nullptr);
  finishTransitions();

  auto presentation = sim::uikit::presentationBy(reinterpret_cast<id>(presenter));
  ASSERT_TRUE(presentation);
  EXPECT_EQ(presentation->contentFrame, c.content);
  EXPECT_EQ(presentation->arrowTip, c.tip);
  EXPECT_EQ(presentation->arrowDirection, c.arrow);
  // presentationShowing finds the presentation from the content's view, and it must lead back to
  // the same presenter.
  EXPECT_EQ(sim::uikit::presentationShowing(reinterpret_cast<id>(content->view()))->presenter,
            reinterpret_cast<id>(presenter));
  objc::release(delegate);
  presenter->release();
  content->release();
  source->release();
  window->release();
}

// Worked example for Centred: the tip is the source's bottom centre (180+15, 100+20) = (195, 120),
// and the content is 195-85 = 110 across and 120+13 = 133 down. At the left edge, x is clamped to
// an 8-point margin. At the right edge, x = 390-8-170 = 212. Pointing down, the tip is the
// source's top, and y = 400-13-65 = 322.
INSTANTIATE_TEST_SUITE_P(
    Sources, Placing,
    ::testing::Values(
        PlaceCase{"Centred", {{180, 100}, {30, 20}}, UI::PopoverArrowDirectionUp, {{110, 133}, {170, 65}}, {195, 120}, 1},
        PlaceCase{"NearTheLeftEdge", {{0, 0}, {20, 20}}, UI::PopoverArrowDirectionUp, {{8, 33}, {170, 65}}, {10, 20}, 1},
        PlaceCase{"NearTheRightEdge", {{370, 0}, {20, 20}}, UI::PopoverArrowDirectionUp, {{212, 33}, {170, 65}}, {380, 20}, 1},
        PlaceCase{"OnlyDownward", {{180, 400}, {30, 20}}, UI::PopoverArrowDirectionDown, {{110, 322}, {170, 65}}, {195, 400}, 2}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace quickaction
