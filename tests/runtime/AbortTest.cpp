/*
 * Death tests for fatal sends: an unknown selector sent to an instance or to a class, and a send
 * whose type encoding differs from the method's, must abort with a message naming class and
 * selector, while a matching send returns normally.
 */
#include <gtest/gtest.h>

#include "tests/runtime/Classes.hpp"

using namespace testclasses;

namespace {

TEST(AbortDeathTest, UnknownSelectorToAnInstance) {
  Hierarchy h = makeHierarchy("LostBase", "LostDerived");
  id object = make(h.derived);
  // The prefix is - for an instance and + for a class, followed by the receiver's address in hex.
  EXPECT_DEATH(objc::send<void()>(object, objc::sel<"frobnicate:">()),
               "-\\[LostDerived frobnicate:\\]: unrecognized selector sent to instance 0x[0-9a-f]+");
  // Runs only in the test process, because EXPECT_DEATH runs the aborting send in a child.
  objc::release(object);
}

TEST(AbortDeathTest, UnknownSelectorToAClass) {
  Hierarchy h = makeHierarchy("LostBase2", "LostDerived2");
  EXPECT_DEATH(objc::send<void()>(h.derived, objc::sel<"frobnicate">()),
               "\\+\\[LostDerived2 frobnicate\\]: unrecognized selector sent to class 0x[0-9a-f]+");
}

TEST(AbortDeathTest, TypeMismatchNamesClassSelectorAndBothEncodings) {
  Hierarchy h = makeHierarchy("TypedBase", "TypedDerived");
  id object = make(h.derived);
  // -value comes from baseValue, encoded 'i@:', while the caller's double(long) signature encodes
  // as 'd@:q'.
  EXPECT_DEATH(objc::send<double(long)>(object, objc::sel<"value">(), 3L),
               "-\\[TypedDerived value\\]: type encoding mismatch: the method is 'i@:' but the caller sent 'd@:q'");
  objc::release(object);
}

TEST(AbortDeathTest, MatchingSendsDoNotAbort) {
  Hierarchy h = makeHierarchy("TypedBase2", "TypedDerived2");
  id object = make(h.derived);
  EXPECT_EQ(objc::send<int()>(object, objc::sel<"value">()), 1);
  objc::release(object);
}

}  // namespace
