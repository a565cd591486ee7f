// Malformed items and constraints are reported and skipped; the rest is still laid out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Scene.hpp"

namespace layout_test {
namespace {

using A = Attribute;

// make builds the constraint under test from the scene's root and box keys. diagnostic holds
// fragments that must all appear together in one diagnostic line, as mentions checks.
struct BadConstraintCase {
  const char* name;
  Constraint (*make)(ItemKey root, ItemKey box);
  std::vector<std::string> diagnostic;
};

void PrintTo(const BadConstraintCase& testCase, std::ostream* os) { *os << testCase.name; }

const BadConstraintCase kBadConstraints[] = {
    {"PositionEqualToAConstant",
     [](ItemKey, ItemKey box) { return Constraint{box, A::Left, nullptr, A::Left, 1, 5}; },
     {"'box.left == 5'", "only a width or a height"}},
    {"HorizontalToVertical",
     [](ItemKey root, ItemKey box) { return Constraint{box, A::Left, root, A::Top, 1, 0}; },
     {"'box.left == root.top'", "horizontal axis to the vertical"}},
    {"WidthToHeight",
     [](ItemKey root, ItemKey box) { return Constraint{box, A::Width, root, A::Height, 1, 0}; },
     {"'box.width == root.height'", "horizontal axis to the vertical"}},
    {"SizeToPosition",
     [](ItemKey root, ItemKey box) { return Constraint{box, A::Width, root, A::Right, 1, 0}; },
     {"'box.width == root.right'", "a size to a position"}},
    {"MultiplierOnPosition",
     [](ItemKey root, ItemKey box) { return Constraint{box, A::Top, root, A::Bottom, 0.5, 0}; },
     {"'box.top == root.bottom * 0.5'", "only sizes can have a multiplier"}},
    {"UnknownItem",
     [](ItemKey, ItemKey) { return Constraint{Scene::strayKey(), A::Width, nullptr, A::Left, 1, 5}; },
     {"width == 5", "its item is not among the items"}},
    {"MissingItem",
     [](ItemKey, ItemKey) { return Constraint{nullptr, A::Width, nullptr, A::Left, 1, 5}; },
     {"its item is not among the items"}},
    {"UnknownSecondItem",
     [](ItemKey, ItemKey box) { return Constraint{box, A::Top, Scene::strayKey(), A::Top, 1, 0}; },
     {"'box.top == ", "its second item is not among the items"}},
    {"ConstantNotANumber",
     [](ItemKey, ItemKey box) {
       // A NaN constant is reported as not a finite number instead of being solved.
       return Constraint{box, A::Height, nullptr, A::Left, 1, std::numeric_limits<double>::quiet_NaN()};
     },
     {"box.height", "not a finite number"}},
    {"InfiniteMultiplier",
     [](ItemKey root, ItemKey box) {
       // An infinite multiplier on an otherwise valid height-to-height constraint is reported the
       // same way as a non-finite constant.
       return Constraint{box, A::Height, root, A::Height, std::numeric_limits<double>::infinity(), 0};
     },
     {"box.height == root.height", "not a finite number"}},
};

class BadConstraints : public ::testing::TestWithParam<BadConstraintCase> {};

// The box has one valid pin before the bad constraint and one after it. The expected frame (10, 2,
// 20, 4) shows that both still apply, while y and height keep the box's current values.
TEST_P(BadConstraints, AreReportedAndSkipped) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {0, 0, 400, 300});
  const ItemKey box = scene.laidOut("box", root, {1, 2, 3, 4});
  scene.pin(box, A::Left, root, A::Left, 10);
  // Pushed straight onto the list, so it sits between the two valid constraints.
  scene.constraints.push_back(GetParam().make(root, box));
  scene.set(box, A::Width, 20);

  const Result result = scene.solve();

  // Exactly one diagnostic is expected, so the two valid constraints must add none of their own.
  ASSERT_EQ(result.diagnostics.size(), 1u);
  // On failure, the text of the diagnostic is printed.
  EXPECT_TRUE(mentions(result, GetParam().diagnostic)) << result.diagnostics[0];
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{10, 2, 20, 4}));
}

INSTANTIATE_TEST_SUITE_P(Layout, BadConstraints, ::testing::ValuesIn(kBadConstraints),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The copy shares the box's key but is fixed at (9, 9, 9, 9). The expected (1, 2, 20, 4) shows
// that the first, laid-out entry is the one used and that the width constraint still reaches it.
TEST(LayoutBadItems, DuplicateKeyKeepsTheFirstEntry) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {0, 0, 400, 300});
  const ItemKey box = scene.laidOut("box", root, {1, 2, 3, 4});
  Item copy = scene.item(box);
  copy.frame = {9, 9, 9, 9};
  copy.keepsFrame = true;
  scene.items.push_back(copy);
  scene.set(box, A::Width, 20);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"box", "listed twice"}));
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{1, 2, 20, 4}));
}

// With its parent unknown, the box becomes a root beside other. So box.left = other.right + 5 =
// 110 + 5 = 115, and the rest of its current frame stays.
TEST(LayoutBadItems, UnknownParentMakesARoot) {
  Scene scene;
  const ItemKey box = scene.laidOut("box", Scene::strayKey(), {1, 2, 3, 4});
  const ItemKey other = scene.fixed("other", {100, 100, 10, 10});
  scene.pin(box, A::Left, other, A::Right, 5);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"box has a parent that is not among the items", "treated as a root"}));
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{115, 2, 3, 4}));
}

// a and b are each other's parent. Once the loop is broken, each keeps its current frame apart
// from its own width constraint.
TEST(LayoutBadItems, ParentLoopIsBroken) {
  Scene scene;
  const ItemKey a = scene.laidOut("a", nullptr, {1, 1, 1, 1});
  const ItemKey b = scene.laidOut("b", a, {2, 2, 2, 2});
  scene.item(a).parent = b;
  scene.set(a, A::Width, 5);
  scene.set(b, A::Width, 6);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"its own ancestor"}));
  EXPECT_THAT(result.frames.at(a), IsFrame(Frame{1, 1, 5, 1}));
  EXPECT_THAT(result.frames.at(b), IsFrame(Frame{2, 2, 6, 2}));
}

// A default Item has no key. It gets no frame, so frames holds only the box.
TEST(LayoutBadItems, ItemWithoutKeyIsIgnored) {
  Scene scene;
  const ItemKey box = scene.laidOut("box", nullptr, {1, 2, 3, 4});
  scene.items.push_back(Item{});
  scene.set(box, A::Width, 20);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"without a key"}));
  EXPECT_EQ(result.frames.size(), 1u);
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{1, 2, 20, 4}));
}

// The root's NaN x and infinite height both read as 0, giving a root of (0, 0, 400, 0). The box's
// right is then 400 and its bottom 0, so with a size of 10 it lands at (390, -10).
TEST(LayoutBadItems, NonFiniteFrameValuesCountAsZero) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {std::nan(""), 0, 400, std::numeric_limits<double>::infinity()});
  const ItemKey box = scene.laidOut("box", root);
  scene.pin(box, A::Right, root, A::Right);
  scene.pin(box, A::Bottom, root, A::Bottom);
  scene.set(box, A::Width, 10);
  scene.set(box, A::Height, 10);

  const Result result = scene.solve();

  EXPECT_TRUE(mentions(result, {"root has a frame that is not finite"}));
  EXPECT_THAT(result.frames.at(root), IsFrame(Frame{0, 0, 400, 0}));
  EXPECT_THAT(result.frames.at(box), IsFrame(Frame{390, -10, 10, 10}));
}

}  // namespace
}  // namespace layout_test
