/*
 * Tests the method table and dispatch: class_addMethod refuses a selector the class defines itself
 * and overrides an inherited one without touching the superclass, class_replaceMethod returns the
 * old own IMP or nullptr when it adds, a warmed cache sees later additions, super sends start at
 * the given class, and messages to nil return zeroed values of each return type.
 */
#include <gtest/gtest.h>

#include "tests/runtime/Classes.hpp"

using namespace testclasses;

namespace {

int valueOf(const void* receiver, const char* selector) {
  return objc::send<int()>(receiver, sel_registerName(selector));
}

// One row per rule; nilClass passes nullptr as the class, and expectedValue is what a fresh
// Derived then answers.
struct AddCase {
  const char* name;
  const char* selector;
  bool nilClass;
  bool expectedResult;
  int expectedValue;  // what -selector answers afterwards on a Derived
};

class AddMethod : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddMethod, FollowsTheRuntimeRule) {
  const AddCase& c = GetParam();
  Hierarchy h = makeHierarchy("AddBase", "AddDerived");
  BOOL added = class_addMethod(c.nilClass ? nullptr : h.derived, sel_registerName(c.selector),
                               reinterpret_cast<IMP>(&otherValue), "i@:");
  EXPECT_EQ(added, c.expectedResult);
  id object = make(h.derived);
  EXPECT_EQ(valueOf(object, c.selector), c.expectedValue);
  objc::release(object);
}

// -own exists on Derived, so adding fails and 2 stays; -value is only inherited, so adding
// succeeds and 7 wins; a nil class adds nothing and the inherited 1 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddMethod,
    ::testing::Values(AddCase{"OwnMethodIsKept", "own", false, false, 2},
                      AddCase{"InheritedMethodIsOverridden", "value", false, true, 7},
                      AddCase{"NilClassAddsNothing", "value", true, false, 1}),
    [](const auto& param) { return param.param.name; });

TEST(AddMethod, OverrideLeavesTheSuperclassAlone) {
  Hierarchy h = makeHierarchy("AddBase2", "AddDerived2");
  ASSERT_TRUE(class_addMethod(h.derived, sel_registerName("value"), reinterpret_cast<IMP>(&otherValue), "i@:"));
  id base = make(h.base);
  EXPECT_EQ(valueOf(base, "value"), 1);
  objc::release(base);
}

TEST(ReplaceMethod, ReturnsTheOldOwnImplementationOrAdds) {
  Hierarchy h = makeHierarchy("ReplaceBase", "ReplaceDerived");
  IMP old = class_replaceMethod(h.derived, sel_registerName("own"), reinterpret_cast<IMP>(&otherValue), "i@:");
  EXPECT_EQ(old, reinterpret_cast<IMP>(&derivedValue));
  // -value lives only on Base, so replacing it on Derived adds the method and returns nullptr.
  EXPECT_EQ(class_replaceMethod(h.derived, sel_registerName("value"), reinterpret_cast<IMP>(&hookValue), "i@:"),
            nullptr);
  id object = make(h.derived);
  EXPECT_EQ(valueOf(object, "own"), 7);
  EXPECT_EQ(valueOf(object, "value"), 100);
  objc::release(object);
}

TEST(Dispatch, CacheSeesAMethodAddedAfterItWarmed) {
  Hierarchy h = makeHierarchy("CacheBase", "CacheDerived");
  id object = make(h.derived);
  EXPECT_EQ(valueOf(object, "value"), 1);  // warm: Derived's cache now holds Base's -value
  class_addMethod(h.derived, sel_registerName("value"), reinterpret_cast<IMP>(&otherValue), "i@:");
  // Answering 7 shows the addition displaced the Base -value the cache held.
  EXPECT_EQ(valueOf(object, "value"), 7);
  objc::release(object);
}

TEST(Dispatch, SuperSendStartsAtTheSuperclass) {
  Hierarchy h = makeHierarchy("SuperBase", "SuperDerived");
  class_addMethod(h.derived, sel_registerName("value"), reinterpret_cast<IMP>(&otherValue), "i@:");
  id object = make(h.derived);
  // Derived overrides -value with 7, but a super send starting at Base answers 1.
  EXPECT_EQ(objc::sendSuper<int()>(object, h.base, sel_registerName("value")), 1);
  objc::release(object);
}

TEST(Dispatch, MessagesToNilAnswerZero) {
  id nothing = nullptr;
  EXPECT_EQ(objc::send<int()>(nothing, objc::sel<"value">()), 0);
  EXPECT_EQ(objc::send<double()>(nothing, objc::sel<"alpha">()), 0.0);
  EXPECT_EQ(objc::send<id()>(nothing, objc::sel<"retain">()), nullptr);
  // A struct result from nil comes back as an all-zero rect.
  CG::Rect frame = objc::send<CG::Rect()>(nothing, objc::sel<"frame">());
  EXPECT_EQ(frame, CG::Rect{});
  objc::send<void(double)>(nothing, objc::sel<"setAlpha:">(), 0.5);  // does nothing, crashes nothing
}

}  // namespace
