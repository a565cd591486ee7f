// Coordinates across the tree: frames come back in the parent's coordinates while
// constraints compare positions in root coordinates.
#include <gtest/gtest.h>

#include <algorithm>

#include "Scene.hpp"

namespace layout_test {
namespace {

using A = Attribute;

// The two cousins sit under different fixed parents. The pins compare them in root coordinates,
// while inRight's result comes back in right's coordinates.
TEST(LayoutTree, CrossBranchConstraintAlignsCousins) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {0, 0, 400, 400});
  const ItemKey left = scene.fixed("left", {10, 20, 100, 100}, root);
  const ItemKey inLeft = scene.fixed("inLeft", {5, 5, 10, 10}, left);
  const ItemKey right = scene.fixed("right", {200, 50, 100, 100}, root);
  const ItemKey inRight = scene.laidOut("inRight", right);
  // inRight's left equals inLeft's left in root coordinates, 15, which lies 15 - 200 = -185 from
  // right's origin.
  scene.pin(inRight, A::Left, inLeft, A::Left);
  // The top is inLeft's bottom 35 plus 2, which is 37 - 50 = -13 within right.
  scene.pin(inRight, A::Top, inLeft, A::Bottom, 2);
  // The width is copied from inLeft, 10, with no coordinate change because sizes carry no origin.
  scene.pin(inRight, A::Width, inLeft, A::Width);
  scene.set(inRight, A::Height, 10);

  const Result result = scene.solve();

  // inLeft spans (15, 25)-(25, 35) in root coordinates; right's origin is (200, 50).
  EXPECT_THAT(result.diagnostics, ::testing::IsEmpty());
  EXPECT_THAT(result.frames.at(inRight), IsFrame(Frame{-185, -13, 10, 10}));
}

// The parameter reverses the item list, checking that the solved frames do not depend on parents
// being listed before children.
class NestedFrames : public ::testing::TestWithParam<bool> {};

TEST_P(NestedFrames, ChildFramesAreRelativeToTheirSolvedParents) {
  Scene scene;
  // The root's origin (7, 9) appears in no child's expected frame. Every pin measures an item
  // against the root's edges or against another item under the root, so the offset drops out.
  const ItemKey root = scene.fixed("root", {7, 9, 400, 400});
  const ItemKey container = scene.laidOut("container", root);
  scene.pin(container, A::Left, root, A::Left, 50);
  scene.pin(container, A::Top, root, A::Top, 40);
  scene.set(container, A::Width, 200);
  scene.set(container, A::Height, 100);
  const ItemKey child = scene.laidOut("child", container);
  // Solved in container's coordinates: the right edge is 200 - 10 = 190, so x = 190 - 30 = 160.
  // Centring a height of 20 in a height of 100 gives y = 40.
  scene.pin(child, A::Right, container, A::Right, -10);
  scene.pin(child, A::CenterY, container, A::CenterY);
  scene.set(child, A::Width, 30);
  scene.set(child, A::Height, 20);
  // Fixed relative to child, so its frame stays (1, 2, 3, 4) while its place in root coordinates
  // follows the solved container and child.
  const ItemKey grandchild = scene.fixed("grandchild", {1, 2, 3, 4}, child);
  // A sibling of the container lined up with the grandchild, which only moves
  // because its ancestors are laid out.
  const ItemKey follower = scene.laidOut("follower", root);
  scene.pin(follower, A::Left, grandchild, A::Left);
  scene.pin(follower, A::Top, grandchild, A::Bottom);
  scene.set(follower, A::Width, 5);
  scene.set(follower, A::Height, 5);
  if (GetParam()) std::reverse(scene.items.begin(), scene.items.end());  // children before parents

  const Result result = scene.solve();

  EXPECT_THAT(result.diagnostics, ::testing::IsEmpty());
  EXPECT_THAT(result.frames.at(root), IsFrame(Frame{7, 9, 400, 400}));
  EXPECT_THAT(result.frames.at(container), IsFrame(Frame{50, 40, 200, 100}));
  EXPECT_THAT(result.frames.at(child), IsFrame(Frame{160, 40, 30, 20}));
  EXPECT_THAT(result.frames.at(grandchild), IsFrame(Frame{1, 2, 3, 4}));
  // The grandchild's origin within root is (50 + 160 + 1, 40 + 40 + 2); its bottom 86.
  EXPECT_THAT(result.frames.at(follower), IsFrame(Frame{211, 86, 5, 5}));
}

INSTANTIATE_TEST_SUITE_P(Layout, NestedFrames, ::testing::Bool(), [](const auto& testInfo) {
  return testInfo.param ? "ChildrenListedFirst" : "ParentsListedFirst";
});

// Fixed items with no constraints, nested or not, keep their frames. Every item, constrained or
// not, appears in frames, four in all.
TEST(LayoutTree, ItemsOutsideTheConstraintsComeBackUnchanged) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {0, 0, 320, 480});
  const ItemKey bystander = scene.fixed("bystander", {3, 4, 5, 6}, root);
  const ItemKey nested = scene.fixed("nested", {1, 1, 1, 1}, bystander);
  const ItemKey box = scene.laidOut("box", root);
  scene.pin(box, A::Left, root, A::Left, 8);

  const Result result = scene.solve();

  EXPECT_EQ(result.frames.size(), 4u);
  EXPECT_THAT(result.frames.at(bystander), IsFrame(Frame{3, 4, 5, 6}));
  EXPECT_THAT(result.frames.at(nested), IsFrame(Frame{1, 1, 1, 1}));
  // The box was laid out with the default empty current frame, so only x is set by its pin and the
  // rest stays 0.
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{8, 0, 0, 0}));
}

// The plate of a prompt: a button at the leading edge centred vertically, and a
// label centred horizontally near the top taking its own size.
TEST(LayoutTree, PlateWithButtonAndLabel) {
  Scene scene;
  const ItemKey window = scene.fixed("window", {0, 0, 390, 844});
  const ItemKey plate = scene.laidOut("plate", window);
  // Centring 270 in a window of 390 gives x = (390 - 270) / 2 = 60.
  scene.pin(plate, A::CenterX, window, A::CenterX);
  scene.pin(plate, A::Top, window, A::Top, 60);
  scene.set(plate, A::Width, 270);
  scene.set(plate, A::Height, 60);
  const ItemKey button = scene.laidOut("button", plate);
  scene.set(button, A::Width, 50);
  scene.set(button, A::Height, 50);
  // The plate's centre is 30 in its own coordinates, so a button of height 50 gets y = 30 - 25 =
  // 5.
  scene.pin(button, A::CenterY, plate, A::CenterY);
  scene.pin(button, A::Leading, plate, A::Leading, 5);
  const ItemKey label = scene.laidOut("label", plate);
  // The label has no width or height constraint, so its intrinsic 80 x 12 fills both. Centring on
  // the plate's 135 gives x = 135 - 40 = 95.
  scene.item(label).intrinsicWidth = 80;
  scene.item(label).intrinsicHeight = 12;
  scene.pin(label, A::CenterX, plate, A::CenterX);
  scene.pin(label, A::Top, plate, A::Top, 10);

  const Result result = scene.solve();

  EXPECT_THAT(result.diagnostics, ::testing::IsEmpty());
  EXPECT_THAT(result.frames.at(plate), IsFrame(Frame{60, 60, 270, 60}));
  EXPECT_THAT(result.frames.at(button), IsFrame(Frame{5, 5, 50, 50}));
  EXPECT_THAT(result.frames.at(label), IsFrame(Frame{95, 10, 80, 12}));
}

}  // namespace
}  // namespace layout_test
