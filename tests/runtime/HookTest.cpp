/*
 * Tests MSHookMessageEx on the instance side and the class side of a runtime-built hierarchy:
 * missing arguments or an unknown selector change nothing, hooking a method the class defines
 * swaps it and hands the old IMP back through the slot, and hooking an inherited method adds an
 * override whose slot calls the superclass. A last test checks that such a slot passes every
 * argument and a struct result through.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/runtime/Classes.hpp"

using namespace testclasses;

namespace {

enum class Side { Instance, Class };

// Where the hook goes and whom the test sends to: an instance of the class, or
// the class itself (a class-side hook goes on the metaclass).
struct Target {
  Class hooked;
  const void* receiver;
};

Target targetFor(Side side, Class cls) {
  // Class-side hooks go on the metaclass, found with object_getClass, while messages go to the
  // class object itself.
  if (side == Side::Class) return Target{object_getClass(reinterpret_cast<id>(cls)), cls};
  // Borrowed: the thread's autorelease pool frees it when the test's thread ends.
  return Target{cls, objc::send<id()>(make(cls), objc::sel<"autorelease">())};
}

// Sends through normal dispatch, so the answer reflects any hook and any cached lookup.
int call(const void* receiver, const char* selector) { return objc::send<int()>(receiver, sel_registerName(selector)); }

// Calls the IMP directly as a C function, bypassing dispatch, to see what the slot alone does.
int callSlot(IMP slot, const void* receiver, const char* selector) {
  return reinterpret_cast<int (*)(const void*, SEL)>(slot)(receiver, sel_registerName(selector));
}

// Sentinel preset into each slot; if the slot still equals it, MSHookMessageEx wrote nothing.
IMP const untouched = reinterpret_cast<IMP>(&otherValue);

class Hook : public ::testing::TestWithParam<Side> {
 protected:
  Hierarchy h = makeHierarchy(GetParam() == Side::Class ? "HookBaseC" : "HookBaseI",
                              GetParam() == Side::Class ? "HookDerivedC" : "HookDerivedI");
};

TEST_P(Hook, NilArgumentsLeaveTheSlotUntouched) {
  Target t = targetFor(GetParam(), h.derived);
  IMP slot = untouched;
  MSHookMessageEx(nullptr, sel_registerName("own"), reinterpret_cast<IMP>(&hookValue), &slot);
  MSHookMessageEx(t.hooked, nullptr, reinterpret_cast<IMP>(&hookValue), &slot);
  MSHookMessageEx(t.hooked, sel_registerName("own"), nullptr, &slot);
  EXPECT_EQ(slot, untouched);
  EXPECT_EQ(call(t.receiver, "own"), 2);
}

TEST_P(Hook, OwnMethodIsSwappedAndTheSlotGetsTheOldOne) {
  Target t = targetFor(GetParam(), h.derived);
  EXPECT_EQ(call(t.receiver, "own"), 2);  // warms the cache before the hook
  IMP slot = untouched;
  MSHookMessageEx(t.hooked, sel_registerName("own"), reinterpret_cast<IMP>(&hookValue), &slot);
  EXPECT_EQ(call(t.receiver, "own"), 100);
  EXPECT_EQ(slot, reinterpret_cast<IMP>(&derivedValue));
  EXPECT_EQ(callSlot(slot, t.receiver, "own"), 2);
}

TEST_P(Hook, InheritedMethodGetsAnOverrideWhoseSlotCallsTheSuperclass) {
  Target t = targetFor(GetParam(), h.derived);
  Target base = targetFor(GetParam(), h.base);
  IMP slot = untouched;
  MSHookMessageEx(t.hooked, sel_registerName("value"), reinterpret_cast<IMP>(&hookValue), &slot);
  EXPECT_EQ(call(t.receiver, "value"), 100);
  EXPECT_EQ(call(base.receiver, "value"), 1) << "the superclass keeps its own method";
  // Stops the test if no slot was written, since calling the sentinel would answer 7 and mislead
  // the checks below.
  ASSERT_NE(slot, untouched);
  EXPECT_EQ(callSlot(slot, t.receiver, "value"), 1);
  // The slot follows what the superclass implements when it is called.
  class_replaceMethod(base.hooked, sel_registerName("value"), reinterpret_cast<IMP>(&otherValue), "i@:");
  // Replacing Base's -value with otherValue makes the same slot answer 7, so the slot reaches the
  // superclass's method at call time rather than holding baseValue.
  EXPECT_EQ(callSlot(slot, t.receiver, "value"), 7);
}

TEST_P(Hook, UnknownSelectorDoesNothing) {
  Target t = targetFor(GetParam(), h.derived);
  IMP slot = untouched;
  MSHookMessageEx(t.hooked, sel_registerName("nowhere"), reinterpret_cast<IMP>(&hookValue), &slot);
  EXPECT_EQ(slot, untouched);
  EXPECT_FALSE(class_respondsToSelector(t.hooked, sel_registerName("nowhere")));
}

INSTANTIATE_TEST_SUITE_P(Sides, Hook, ::testing::Values(Side::Instance, Side::Class),
                         [](const auto& param) { return param.param == Side::Class ? "ClassSide" : "InstanceSide"; });

// The forwarding stub must pass every argument through untouched, struct
// results included.
CG::Rect baseRect(id, SEL, double x, CG::Rect r, long tag) {
  // Every argument shows in the result: x 1.5 plus origin x 2 gives 3.5, y stays 3, width 4, and
  // tag 42 becomes the height, so a dropped or shifted argument changes the rect.
  return CG::makeRect(x + r.origin.x, r.origin.y, r.size.width, static_cast<double>(tag));
}
// Returns an empty rect, so a call that reached the hook instead of the superclass fails the
// check.
CG::Rect hookRect(id, SEL, double, CG::Rect, long) { return CG::Rect{}; }

TEST(HookStub, ForwardsArgumentsAndStructResults) {
  objc::ClassBuilder base("StubBase", objc::cls<"NSObject">());
  base.method<&baseRect>("rectWithX:rect:tag:");
  Class baseClass = base.registerClass();
  // StubDerived defines nothing, so the hook takes the inherited-method path and the slot is the
  // forwarding stub.
  Class derived = objc::ClassBuilder("StubDerived", baseClass).registerClass();
  IMP slot = nullptr;
  MSHookMessageEx(derived, sel_registerName("rectWithX:rect:tag:"), reinterpret_cast<IMP>(&hookRect), &slot);
  ASSERT_NE(slot, nullptr);
  id object = make(derived);
  auto fn = reinterpret_cast<CG::Rect (*)(id, SEL, double, CG::Rect, long)>(slot);
  CG::Rect r = fn(object, sel_registerName("rectWithX:rect:tag:"), 1.5, CG::makeRect(2, 3, 4, 5), 42);
  EXPECT_EQ(r, CG::makeRect(3.5, 3, 4, 42));
  objc::release(object);
}

}  // namespace
