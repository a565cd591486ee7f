// Contradicting constraints are reported, naming what disagrees, and leave every
// frame of their axis as it was; redundant constraints that agree are fine.
#include <gtest/gtest.h>

#include "Scene.hpp"

namespace layout_test {
namespace {

using A = Attribute;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class LayoutConflict : public ::testing::Test {
 protected:
  Scene scene;
  // root is built after scene, the member it depends on, since members are built in declaration
  // order.
  const ItemKey root = scene.fixed("root", {0, 0, 400, 300});
};

TEST_F(LayoutConflict, TwoWidthsLeaveTheHorizontalAxisAsItWas) {
  // Frames read as {left, top, width, height}; {1, 2, 3, 4} is box's frame before solving.
  const ItemKey box = scene.laidOut("box", root, {1, 2, 3, 4});
  scene.pin(box, A::Left, root, A::Left, 10);
  scene.set(box, A::Width, 100);
  scene.set(box, A::Width, 120);
  scene.pin(box, A::Top, root, A::Top, 20);
  scene.set(box, A::Height, 30);
  const ItemKey other = scene.laidOut("other", root, {5, 5, 5, 5});
  scene.pin(other, A::Left, root, A::Left, 50);
  scene.pin(other, A::Top, root, A::Top, 70);

  const Result result = scene.solve();

  ASSERT_THAT(result.diagnostics, SizeIs(1));
  // The single report names the axis and both widths.
  EXPECT_TRUE(mentions(result, {"horizontal", "'box.width == 120'", "'box.width == 100'"}))
      << result.diagnostics[0];
  // Horizontal: nobody moves, not even the item that took no part in the conflict.
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{1, 20, 3, 30}));
  EXPECT_THAT(result.frames.at(other), IsFrame(Frame{5, 70, 5, 5}));
}

TEST_F(LayoutConflict, VerticalConflictLeavesHorizontalSolved) {
  const ItemKey box = scene.laidOut("box", root, {1, 2, 3, 4});
  scene.pin(box, A::Left, root, A::Left, 10);
  scene.pin(box, A::Top, root, A::Top, 1);
  // Top 1 with height 50 puts the bottom at 51, not 40, so the vertical axis contradicts itself.
  scene.pin(box, A::Bottom, root, A::Top, 40);
  scene.set(box, A::Height, 50);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"vertical", "box.height == 50", "box.top == root.top + 1",
                                "box.bottom == root.top + 40"}));
  // Horizontally left becomes 10 and the width stays 3; vertically top 2 and height 4 are
  // untouched.
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{10, 2, 3, 4}));
}

TEST_F(LayoutConflict, LoopOfOffsetsNamesEveryLinkAndNothingElse) {
  const ItemKey a = scene.laidOut("a", root);
  const ItemKey b = scene.laidOut("b", root);
  const ItemKey c = scene.laidOut("c", root);
  const ItemKey d = scene.laidOut("d", root);
  scene.set(d, A::Width, 5);
  scene.pin(a, A::Left, b, A::Left, 10);
  scene.pin(b, A::Left, c, A::Left, 10);
  scene.pin(d, A::Left, a, A::Right);
  // The three offsets make a.left == a.left + 25, a loop that cannot hold.
  scene.pin(c, A::Left, a, A::Left, 5);

  const Result result = scene.solve();

  ASSERT_THAT(result.diagnostics, SizeIs(1));
  const std::string& line = result.diagnostics[0];
  EXPECT_TRUE(mentions(result, {"'c.left == a.left + 5'", "'a.left == b.left + 10'",
                                "'b.left == c.left + 10'"}))
      << line;
  // d hangs off the loop but is not part of it, so it must not appear in the report.
  EXPECT_EQ(line.find("d."), std::string::npos) << line;
}

TEST_F(LayoutConflict, ConstraintAgainstAKeptFrame) {
  // A fixed item keeps its frame, which enters the solve as width 200 against the pinned 50.
  const ItemKey anchor = scene.fixed("anchor", {10, 10, 200, 20}, root);
  scene.set(anchor, A::Width, 50);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"'anchor.width == 50'", "'anchor.width == 200 (kept frame)'"}));
  EXPECT_THAT(result.frames.at(anchor), IsFrame(Frame{10, 10, 200, 20}));
}

TEST_F(LayoutConflict, KeptFramesOfLaidOutAncestorsTakePart) {
  const ItemKey container = scene.laidOut("container", root);
  scene.pin(container, A::Left, root, A::Left, 10);
  // inner keeps x = 5 inside container, whose left is root + 10, so inner.left is 15 while box is
  // also pinned at 100.
  const ItemKey inner = scene.fixed("inner", {5, 0, 1, 1}, container);
  const ItemKey box = scene.laidOut("box", root, {7, 7, 7, 7});
  scene.pin(box, A::Left, inner, A::Left);
  scene.pin(box, A::Left, root, A::Left, 100);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"'box.left == root.left + 100'", "'box.left == inner.left'",
                                "'inner.left == container.left + 5 (kept frame)'",
                                "'container.left == root.left + 10'"}));
  // box takes part in the horizontal conflict and has nothing vertical, so all of its frame stays.
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{7, 7, 7, 7}));
}

TEST_F(LayoutConflict, ConstraintThatCanNeverHold) {
  const ItemKey box = scene.laidOut("box", root, {1, 2, 3, 4});
  // Width equal to itself plus 5 reduces to 0 == 5, which no value meets.
  scene.pin(box, A::Width, box, A::Width, 5);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"'box.width == box.width + 5'", "can never hold"}));
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{1, 2, 3, 4}));
}

TEST_F(LayoutConflict, RedundantConstraintsThatAgreeAreFine) {
  const ItemKey anchor = scene.fixed("anchor", {100, 50, 200, 100}, root);
  const ItemKey box = scene.laidOut("box", root);
  scene.set(box, A::Width, 200);
  scene.set(box, A::Width, 200);
  scene.pin(box, A::Left, anchor, A::Left);
  scene.pin(box, A::Right, anchor, A::Right);
  scene.pin(box, A::Width, anchor, A::Width);
  scene.pin(box, A::CenterY, anchor, A::CenterY);
  scene.pin(box, A::Top, anchor, A::Top);
  // Every pair agrees: left 100 with right 300 gives width 200; top 50 with bottom 150 gives
  // centre 100, so nothing is reported.
  scene.pin(box, A::Bottom, anchor, A::Bottom);

  const Result result = scene.solve();

  EXPECT_THAT(result.diagnostics, IsEmpty());
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{100, 50, 200, 100}));
}

}  // namespace
}  // namespace layout_test
