// The layout pass through the UIView API: each kind of equation, constraints
// across branches, intrinsic sizes, views that keep their frames, conflicts, and
// the life of a constraint.
#include "UIKit/LayoutConstraint.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "tests/uikit/UIKitTest.hpp"

namespace uikit_test {
namespace {

using Layout = UIKitTest;

// Saves writing setActive(true) at every constraint in the cases below.
void activate(NS::LayoutConstraint* constraint) { constraint->setActive(true); }

// One row of the equation table: pin installs the constraints between the constrained child and
// root, and expected is the child's frame after layout.
struct EquationCase {
  const char* name;
  void (*pin)(UI::View* child, UI::View* root);  // root is (0, 0, 400, 300)
  CG::Rect expected;
};

class Equations : public UIKitTest, public ::testing::WithParamInterface<EquationCase> {};

TEST_P(Equations, PlaceTheView) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  // The child is added with translatesAutoresizingMaskIntoConstraints off, so only pin's
  // constraints place it.
  UI::View* child = constrained(root);
  GetParam().pin(child, root);
  root->layoutIfNeeded();
  const CG::Rect& e = GetParam().expected;
  EXPECT_THAT(child->frame(), IsRect(e.origin.x, e.origin.y, e.size.width, e.size.height));
  // The message after << is only evaluated when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(problems().empty()) << problems().front();
}

INSTANTIATE_TEST_SUITE_P(
    UIView, Equations,
    ::testing::Values(
        EquationCase{"EdgesWithInsets",
                     [](UI::View* c, UI::View* r) {
                       // Leading 10 and trailing -10 give width 400 - 10 - 10 = 380; top 20 and
                       // bottom -20 give height 300 - 40 = 260.
                       activate(c->leadingAnchor()->constraintEqualToAnchorConstant(r->leadingAnchor(), 10));
                       activate(c->trailingAnchor()->constraintEqualToAnchorConstant(r->trailingAnchor(), -10));
                       activate(c->topAnchor()->constraintEqualToAnchorConstant(r->topAnchor(), 20));
                       activate(c->bottomAnchor()->constraintEqualToAnchorConstant(r->bottomAnchor(), -20));
                     },
                     CG::makeRect(10, 20, 380, 260)},
        EquationCase{"LeftRightAndConstantHeight",
                     [](UI::View* c, UI::View* r) {
                       // Left 5 and right -5 give x 5 and width 400 - 10 = 390; top with no
                       // constant gives y 0.
                       activate(c->leftAnchor()->constraintEqualToAnchorConstant(r->leftAnchor(), 5));
                       activate(c->rightAnchor()->constraintEqualToAnchorConstant(r->rightAnchor(), -5));
                       activate(c->topAnchor()->constraintEqualToAnchor(r->topAnchor()));
                       activate(c->heightAnchor()->constraintEqualToConstant(44));
                     },
                     CG::makeRect(5, 0, 390, 44)},
        EquationCase{"CentredWithConstantSize",
                     [](UI::View* c, UI::View* r) {
                       // Centre x 200 less half of 100 gives x 150; centre y 150 + 5 less half of
                       // 50 gives y 130.
                       activate(c->centerXAnchor()->constraintEqualToAnchor(r->centerXAnchor()));
                       activate(c->centerYAnchor()->constraintEqualToAnchorConstant(r->centerYAnchor(), 5));
                       activate(c->widthAnchor()->constraintEqualToConstant(100));
                       activate(c->heightAnchor()->constraintEqualToConstant(50));
                     },
                     CG::makeRect(150, 130, 100, 50)},
        EquationCase{"SizesAsMultiples",
                     [](UI::View* c, UI::View* r) {
                       activate(c->leadingAnchor()->constraintEqualToAnchor(r->leadingAnchor()));
                       activate(c->topAnchor()->constraintEqualToAnchor(r->topAnchor()));
                       // Width 0.5 × 400 = 200; height 0.5 × 300 + 10 = 160.
                       activate(c->widthAnchor()->constraintEqualToAnchorMultiplier(r->widthAnchor(), 0.5));
                       activate(c->heightAnchor()->constraintEqualToAnchorMultiplierConstant(r->heightAnchor(), 0.5, 10));
                     },
                     CG::makeRect(0, 0, 200, 160)},
        EquationCase{"SizesFromAnotherViewsSize",
                     [](UI::View* c, UI::View* r) {
                       activate(c->trailingAnchor()->constraintEqualToAnchor(r->trailingAnchor()));
                       activate(c->bottomAnchor()->constraintEqualToAnchor(r->bottomAnchor()));
                       // Width 400 - 360 = 40 and height 300 - 270 = 30; pinning trailing and
                       // bottom then gives x 360 and y 270.
                       activate(c->widthAnchor()->constraintEqualToAnchorConstant(r->widthAnchor(), -360));
                       activate(c->heightAnchor()->constraintEqualToAnchorConstant(r->heightAnchor(), -270));
                     },
                     CG::makeRect(360, 270, 40, 30)}),
    [](const ::testing::TestParamInfo<EquationCase>& param) { return std::string(param.param.name); });

// marker sits at (10, 10) inside left at (50, 50), so its leading edge is at 60 in root; follower
// lives in bottom, whose origin is (0, 300).
TEST_F(Layout, ConstraintsJoinViewsInDifferentBranches) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 400));
  UI::View* left = view(CG::makeRect(50, 50, 200, 200));
  UI::View* marker = view(CG::makeRect(10, 10, 20, 20));
  UI::View* bottom = view(CG::makeRect(0, 300, 400, 100));
  root->addSubview(left);
  left->addSubview(marker);
  root->addSubview(bottom);
  UI::View* follower = constrained(bottom);
  // The equation is solved across branches: 60 in root becomes x 60 in bottom because bottom's x
  // is 0.
  activate(follower->leadingAnchor()->constraintEqualToAnchor(marker->leadingAnchor()));
  activate(follower->widthAnchor()->constraintEqualToAnchor(marker->widthAnchor()));
  // bottom's top edge is 300 in root; plus 5 gives 305 in root, which is y 5 in bottom.
  activate(follower->topAnchor()->constraintEqualToAnchorConstant(bottom->topAnchor(), 5));
  activate(follower->heightAnchor()->constraintEqualToConstant(10));

  follower->layoutIfNeeded();  // from a leaf: the whole tree is laid out
  EXPECT_THAT(follower->frame(), IsRect(60, 5, 20, 10));
  EXPECT_THAT(sim::uikit::frameInRoot(follower->asId()), IsRect(60, 305, 20, 10));
  EXPECT_THAT(sim::uikit::frameInRoot(root->asId()), IsRect(0, 0, 400, 400));
  // marker was made by view() and keeps its autoresizing constraints, so layout leaves its frame
  // alone.
  EXPECT_THAT(marker->frame(), IsRect(10, 10, 20, 20));
}

TEST_F(Layout, AnOpenSizeTakesTheIntrinsicSize) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  UI::View* label = constrained(root);
  UI::View* bar = constrained(root);
  // The recording subclass answers intrinsicContentSize from this map.
  record().intrinsic[label->asId()] = CG::Size{120, 44};
  // The width has no intrinsic metric, so only bar's height comes from its intrinsic size.
  record().intrinsic[bar->asId()] = CG::Size{UI::ViewNoIntrinsicMetric, 30};
  activate(label->centerXAnchor()->constraintEqualToAnchor(root->centerXAnchor()));
  activate(label->centerYAnchor()->constraintEqualToAnchor(root->centerYAnchor()));
  activate(bar->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()));
  activate(bar->topAnchor()->constraintEqualToAnchor(label->bottomAnchor()));
  activate(bar->widthAnchor()->constraintEqualToConstant(80));
  root->layoutIfNeeded();
  // Centred 120 × 44 in 400 × 300 gives x (400 - 120) / 2 = 140 and y (300 - 44) / 2 = 128.
  EXPECT_THAT(label->frame(), IsRect(140, 128, 120, 44));
  // The constraint sets width 80 and the intrinsic size sets height 30; the top follows label's
  // bottom, 128 + 44 = 172.
  EXPECT_THAT(bar->frame(), IsRect(0, 172, 80, 30));
}

TEST_F(Layout, AViewWithAutoresizingConstraintsKeepsItsFrame) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  UI::View* fixed = view(CG::makeRect(7, 8, 9, 10));
  root->addSubview(fixed);
  UI::View* below = constrained(root);
  activate(below->topAnchor()->constraintEqualToAnchorConstant(fixed->bottomAnchor(), 2));
  activate(below->leadingAnchor()->constraintEqualToAnchor(fixed->leadingAnchor()));
  activate(below->widthAnchor()->constraintEqualToAnchor(fixed->widthAnchor()));
  activate(below->heightAnchor()->constraintEqualToConstant(1));
  root->layoutIfNeeded();
  EXPECT_THAT(fixed->frame(), IsRect(7, 8, 9, 10));
  // fixed keeps (7, 8, 9, 10), so below gets y 8 + 10 + 2 = 20, x 7 and width 9.
  EXPECT_THAT(below->frame(), IsRect(7, 20, 9, 1));
}

// Two equal-priority widths, 100 and 200, cannot both hold.
TEST_F(Layout, AConflictIsReportedAndLeavesThatAxisAsItWas) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  UI::View* child = constrained(root);
  // This frame is what the unsolved horizontal axis must fall back to.
  child->setFrame(CG::makeRect(1, 2, 3, 4));
  activate(child->leftAnchor()->constraintEqualToAnchor(root->leftAnchor()));
  activate(child->widthAnchor()->constraintEqualToConstant(100));
  activate(child->widthAnchor()->constraintEqualToConstant(200));
  activate(child->topAnchor()->constraintEqualToAnchorConstant(root->topAnchor(), 10));
  activate(child->heightAnchor()->constraintEqualToConstant(20));
  root->layoutIfNeeded();
  // x and width keep 1 and 3 from setFrame, while the vertical axis still resolves to y 10 and
  // height 20.
  EXPECT_THAT(child->frame(), IsRect(1, 10, 3, 20));
  ASSERT_FALSE(problems().empty());
  EXPECT_THAT(problems().front(), ::testing::HasSubstr("layout"));
}

// A view that keeps its autoresizing constraints has a fixed width, so another width constraint
// conflicts with it.
TEST_F(Layout, ConstrainingAFixedFrameIsAConflict) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  UI::View* fixed = view(CG::makeRect(7, 8, 9, 10));
  root->addSubview(fixed);
  activate(fixed->widthAnchor()->constraintEqualToConstant(100));
  root->layoutIfNeeded();
  EXPECT_THAT(fixed->frame(), IsRect(7, 8, 9, 10));
  EXPECT_FALSE(problems().empty());
}

// Asking a leaf lays out the whole tree, parents before children and in subview order.
TEST_F(Layout, LayoutSubviewsReachesParentsBeforeChildrenOncePerPass) {
  UI::View* root = view(CG::makeRect(0, 0, 100, 100));
  UI::View *a = view(), *a1 = view(), *b = view();
  root->addSubview(a);
  a->addSubview(a1);
  root->addSubview(b);
  a1->layoutIfNeeded();
  std::vector<id> order{root->asId(), a->asId(), a1->asId(), b->asId()};
  EXPECT_EQ(record().laidOut, order);

  record().laidOut.clear();
  root->layoutIfNeeded();  // nothing changed since
  // Every view is clean after the pass, so layoutSubviews is not called again.
  EXPECT_TRUE(record().laidOut.empty());

  // Marking b dirty and asking a, which is not b's ancestor, runs the full tree again in the same
  // order.
  b->setNeedsLayout();
  a->layoutIfNeeded();
  EXPECT_EQ(record().laidOut, order);
}

TEST_F(Layout, LayoutIfNeededInsideAPassDoesNotRecurse) {
  UI::View* root = view(CG::makeRect(0, 0, 100, 100));
  UI::View* child = constrained(root);
  activate(child->widthAnchor()->constraintEqualToConstant(10));
  // Each layoutSubviews now sends layoutIfNeeded back into a pass that is still running.
  record().layoutAgainFromLayoutSubviews = true;
  root->layoutIfNeeded();
  // Exactly one call each for root and child shows that the nested request did not start another
  // pass.
  EXPECT_EQ(record().laidOut.size(), 2u);
  // Only the width is constrained, so x, y and height stay at 0.
  EXPECT_THAT(child->frame(), IsRect(0, 0, 10, 0));
}

TEST_F(Layout, ChangingAConstantMovesTheViewAtTheNextPass) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  UI::View* child = constrained(root);
  NS::LayoutConstraint* width = child->widthAnchor()->constraintEqualToConstant(50);
  activate(width);
  activate(child->heightAnchor()->constraintEqualToConstant(50));
  root->layoutIfNeeded();
  EXPECT_THAT(child->frame(), IsRect(0, 0, 50, 50));
  // The constant is read back at once, but the frame changes only at the next pass.
  width->setConstant(75);
  EXPECT_EQ(width->constant(), 75.0);
  root->layoutIfNeeded();
  EXPECT_THAT(child->frame(), IsRect(0, 0, 75, 50));
  // The sim entry point on a clean tree leaves the frame as it is.
  sim::uikit::layoutIfNeeded(root->asId());
  EXPECT_THAT(child->frame(), IsRect(0, 0, 75, 50));
}

TEST_F(Layout, AnActiveConstraintIsKeptUntilDeactivated) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  UI::View* child = constrained(root);
  NS::LayoutConstraint* top = child->topAnchor()->constraintEqualToAnchorConstant(root->topAnchor(), 30);
  EXPECT_FALSE(top->isActive());
  EXPECT_EQ(top->retainCount(), 1u);  // the pool's
  // Activation adds a retain, from 1 to 2, and deactivation gives it back.
  top->setActive(true);
  EXPECT_TRUE(top->isActive());
  EXPECT_EQ(top->retainCount(), 2u);
  EXPECT_EQ(top->firstItem(), child);
  EXPECT_EQ(top->secondItem(), root);
  EXPECT_EQ(top->firstAttribute(), NS::LayoutAttributeTop);
  EXPECT_EQ(top->secondAttribute(), NS::LayoutAttributeTop);
  // Anchor-to-anchor factories with no multiplier use 1.
  EXPECT_EQ(top->multiplier(), 1.0);
  root->layoutIfNeeded();
  EXPECT_EQ(child->frame().origin.y, 30.0);

  top->setActive(false);
  EXPECT_EQ(top->retainCount(), 1u);
  // The frame is zeroed so that any y of 30 after the next pass could only come from the
  // deactivated constraint.
  child->setFrame(CG::makeRect(0, 0, 0, 0));
  root->layoutIfNeeded();
  EXPECT_EQ(child->frame().origin.y, 0.0);
}

TEST_F(Layout, ActivateConstraintsTakesAnArray) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  UI::View* child = constrained(root);
  NS::LayoutConstraint* width = child->widthAnchor()->constraintEqualToConstant(10);
  NS::LayoutConstraint* height = child->heightAnchor()->constraintEqualToConstant(20);
  // The array is built from raw ids and viewed as NS::Array for the class method.
  auto* both = NS::as<NS::Array>(sim::makeArray({width->asId(), height->asId()}));
  // activateConstraints activates every element of the array; deactivateConstraints below clears
  // every one.
  NS::LayoutConstraint::activateConstraints(both);
  EXPECT_TRUE(width->isActive());
  EXPECT_TRUE(height->isActive());
  root->layoutIfNeeded();
  EXPECT_THAT(child->frame(), IsRect(0, 0, 10, 20));
  NS::LayoutConstraint::deactivateConstraints(both);
  EXPECT_FALSE(width->isActive());
  EXPECT_FALSE(height->isActive());
}

TEST_F(Layout, ViewsWithoutACommonAncestorCannotBeConstrained) {
  UI::View *a = view(), *b = view();
  NS::LayoutConstraint* apart = a->topAnchor()->constraintEqualToAnchor(b->topAnchor());
  // Neither view has a superview, so activation is refused: the constraint stays inactive and one
  // diagnostic is logged.
  apart->setActive(true);
  EXPECT_FALSE(apart->isActive());
  ASSERT_EQ(problems().size(), 1u);
  EXPECT_THAT(problems().front(), ::testing::HasSubstr("no common ancestor"));
}

TEST_F(Layout, LeavingTheTreeDropsConstraintsThatReachIn) {
  UI::View* root = view(CG::makeRect(0, 0, 400, 300));
  UI::View* branch = view(CG::makeRect(0, 0, 100, 100));
  root->addSubview(branch);
  UI::View* leaf = constrained(branch);
  NS::LayoutConstraint* toRoot = leaf->topAnchor()->constraintEqualToAnchor(root->topAnchor());
  NS::LayoutConstraint* inside = leaf->leadingAnchor()->constraintEqualToAnchor(branch->leadingAnchor());
  activate(toRoot);
  activate(inside);
  // toRoot reaches root, which stays behind, so it is deactivated; inside joins leaf and branch,
  // which both leave.
  branch->removeFromSuperview();
  EXPECT_FALSE(toRoot->isActive());
  EXPECT_TRUE(inside->isActive());  // both its views left together
}

// Anchors of different kinds, or none, make no constraint; the typed wrappers
// rule this out at compile time, so the sends are made by hand.
TEST_F(Layout, MismatchedAnchorsMakeNothing) {
  UI::View* v = view();
  SEL equal = objc::sel<"constraintEqualToAnchor:">();
  // Position anchors on different axes, vertical and horizontal, give nil.
  EXPECT_EQ(objc::send<id(id)>(v->topAnchor(), equal, v->leftAnchor()->asId()), nullptr);
  // A dimension anchor paired with a position anchor gives nil.
  EXPECT_EQ(objc::send<id(id)>(v->widthAnchor(), equal, v->topAnchor()->asId()), nullptr);
  // A nil anchor gives nil too; each of the three refusals logs one diagnostic.
  EXPECT_EQ(objc::send<id(id)>(v->topAnchor(), equal, nullptr), nullptr);
  EXPECT_EQ(problems().size(), 3u);
  // A view hands back the same anchor object on every call.
  EXPECT_EQ(v->topAnchor(), v->topAnchor());
}

}  // namespace
}  // namespace uikit_test
