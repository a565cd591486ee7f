// The view tree: order, moves, removal, ownership and what is freed when.
#include <algorithm>

#include "UIKit/VisualEffectView.hpp"
#include "sim/runtime/Observer.hpp"
#include "tests/uikit/UIKitTest.hpp"

namespace uikit_test {
namespace {

using ViewTree = UIKitTest;

std::vector<UI::View*> subviewsOf(UI::View* parent) {
  std::vector<UI::View*> list;
  NS::Array* array = parent->subviews();
  for (unsigned long i = 0; i < array->count(); ++i) list.push_back(NS::as<UI::View>(array->objectAtIndex(i)));
  return list;
}

TEST_F(ViewTree, SubviewsKeepTheirOrder) {
  UI::View* parent = view();
  UI::View *a = view(), *b = view(), *c = view(), *d = view();
  parent->addSubview(a);
  parent->addSubview(b);
  parent->insertSubviewAtIndex(c, 0);
  parent->insertSubviewAtIndex(d, 99);  // past the end: appended
  EXPECT_EQ(subviewsOf(parent), (std::vector<UI::View*>{c, a, b, d}));
  EXPECT_EQ(a->superview(), parent);

  parent->addSubview(c);  // already a subview: moves to the front of the stack
  EXPECT_EQ(subviewsOf(parent), (std::vector<UI::View*>{a, b, d, c}));
  parent->insertSubviewAtIndex(d, 0);
  EXPECT_EQ(subviewsOf(parent), (std::vector<UI::View*>{d, a, b, c}));
}

TEST_F(ViewTree, AddingToAnotherSuperviewMovesTheView) {
  UI::View *first = view(), *second = view(), *child = view();
  first->addSubview(child);
  second->addSubview(child);
  EXPECT_EQ(child->retainCount(), 2u);  // the test pool's and the new superview's
  EXPECT_TRUE(subviewsOf(first).empty());
  EXPECT_EQ(subviewsOf(second), (std::vector<UI::View*>{child}));
  EXPECT_EQ(child->superview(), second);
}

TEST_F(ViewTree, RemoveFromSuperviewReleases) {
  UI::View *parent = view(), *child = view();
  parent->addSubview(child);
  EXPECT_EQ(child->retainCount(), 2u);
  child->removeFromSuperview();
  EXPECT_EQ(child->retainCount(), 1u);
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_TRUE(subviewsOf(parent).empty());
  child->removeFromSuperview();  // no superview: nothing happens
  EXPECT_EQ(child->retainCount(), 1u);
}

TEST_F(ViewTree, CyclesAndNilAreRefused) {
  UI::View *parent = view(), *child = view(), *grandchild = view();
  parent->addSubview(child);
  child->addSubview(grandchild);
  grandchild->addSubview(parent);
  child->addSubview(child);
  child->addSubview(nullptr);
  EXPECT_EQ(parent->superview(), nullptr);
  EXPECT_EQ(subviewsOf(child), (std::vector<UI::View*>{grandchild}));
  EXPECT_EQ(problems().size(), 3u);
}

TEST_F(ViewTree, SubviewsAreFreedWithTheirSuperview) {
  sim::withAutoreleasePool([] {
    UI::View* parent = UI::View::alloc()->initWithFrame(CG::makeRect(0, 0, 10, 10));
    UI::View* child = objc::send<UI::View*()>(recordingViewClass(), objc::sel<"new">());
    parent->addSubview(child);
    child->release();
    EXPECT_TRUE(record().deallocated.empty());
    parent->release();
    EXPECT_EQ(record().deallocated, (std::vector<id>{child->asId()}));
  });
}

TEST_F(ViewTree, ABuiltTreeLeavesNothingBehind) {
  UI::Color::whiteColor();  // the classes' first use happens outside the count
  unsigned long before = sim_runtime_live_objects();
  sim::withAutoreleasePool([] {
    UI::View* root = UI::View::alloc()->initWithFrame(CG::makeRect(0, 0, 300, 300));
    UI::View* branch = UI::View::alloc()->init();
    UI::VisualEffectView* blur =
        UI::VisualEffectView::alloc()->initWithEffect(UI::BlurEffect::effectWithStyle(UI::BlurEffectStyleDark));
    root->addSubview(branch);
    branch->addSubview(blur);
    branch->release();
    blur->release();
    root->setBackgroundColor(UI::Color::systemRedColor());
    branch->setTintColor(UI::Color::systemGreenColor());
    blur->layer()->setShadowColor(UI::Color::blackColor()->CGColor());
    blur->setTranslatesAutoresizingMaskIntoConstraints(false);
    blur->widthAnchor()->constraintEqualToConstant(50)->setActive(true);
    blur->heightAnchor()->constraintEqualToAnchor(root->heightAnchor())->setActive(true);
    blur->topAnchor()->constraintEqualToAnchor(root->topAnchor())->setActive(true);
    NS::LayoutConstraint* kept = blur->leftAnchor()->constraintEqualToAnchorConstant(branch->leftAnchor(), 4);
    kept->setActive(true);
    kept->retain();
    root->layoutIfNeeded();
    sim::withAutoreleasePool([&] { root->subviews(); });  // the array holds the branch until drained
    blur->tintColor();
    root->release();
    // A constraint kept past its views is inactive and names no view.
    EXPECT_FALSE(kept->isActive());
    EXPECT_EQ(kept->firstItem(), nullptr);
    EXPECT_EQ(kept->secondItem(), nullptr);
    kept->release();
  });
  EXPECT_EQ(sim_runtime_live_objects(), before);
}

// UIWindow comes from elsewhere; a stand-in subclass is enough to find it.
TEST_F(ViewTree, WindowIsTheNearestWindowAncestor) {
  UI::View* lone = view();
  EXPECT_EQ(lone->window(), nullptr);
  Class windowClass = objc::ClassBuilder("UIWindow", objc::cls<"UIView">()).registerClass();
  auto* window = objc::send<UI::View*()>(objc::send<id()>(windowClass, objc::sel<"new">()), objc::sel<"autorelease">());
  UI::View *middle = view(), *leaf = view();
  window->addSubview(middle);
  middle->addSubview(leaf);
  EXPECT_EQ(leaf->window(), window);
  EXPECT_EQ(window->window(), window);
  EXPECT_EQ(lone->window(), nullptr);
}

}  // namespace
}  // namespace uikit_test
