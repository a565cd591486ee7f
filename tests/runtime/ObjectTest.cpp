/*
 * Tests object lifetime and layout: releasing the last reference reaches dealloc and lowers the
 * live-object count, popping an autorelease pool frees what it holds, introspection follows class
 * and metaclass, runtime-built classes place and zero their instance variables, and sends stay
 * correct while another thread adds methods. deallocations is a file-wide counter bumped by
 * countingDealloc, which the counting classes install as -dealloc.
 */
#include <gtest/gtest.h>

#include <thread>

#include "sim/runtime/Observer.hpp"
#include "tests/runtime/Classes.hpp"

using namespace testclasses;

namespace {

int deallocations = 0;

void countingDealloc(id self, SEL) {
  ++deallocations;
  // Chains to NSObject's -dealloc so the object is still freed; without it the live count at the
  // end would stay one higher.
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

TEST(Objects, ReleaseOfTheLastReferenceReachesDealloc) {
  Class cls = objc::ClassBuilder("Counted", objc::cls<"NSObject">()).method<&countingDealloc>("dealloc").registerClass();
  // Measured first so the checks are relative to whatever is already alive.
  unsigned long before = sim_runtime_live_objects();
  id object = make(cls);
  EXPECT_EQ(sim_runtime_live_objects(), before + 1);
  objc::retain(object);
  // One reference from make plus one from retain.
  EXPECT_EQ(objc::send<unsigned long()>(object, objc::sel<"retainCount">()), 2u);
  objc::release(object);
  EXPECT_EQ(deallocations, 0);
  objc::release(object);
  EXPECT_EQ(deallocations, 1);
  EXPECT_EQ(sim_runtime_live_objects(), before);
}

TEST(Objects, AutoreleasedObjectsAreFreedWhenThePoolPops) {
  Class cls = objc::ClassBuilder("Pooled", objc::cls<"NSObject">()).method<&countingDealloc>("dealloc").registerClass();
  void* pool = objc_autoreleasePoolPush();
  // The returned object is dropped; the pool holds the only reference until it pops.
  objc::send<id()>(make(cls), objc::sel<"autorelease">());
  EXPECT_EQ(deallocations, 0);
  objc_autoreleasePoolPop(pool);
  EXPECT_EQ(deallocations, 1);
}

TEST(Objects, IntrospectionFollowsTheClassChain) {
  Hierarchy h = makeHierarchy("IntroBase", "IntroDerived");
  id object = make(h.derived);
  id baseObject = make(h.base);
  EXPECT_TRUE(objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), h.base));
  EXPECT_FALSE(objc::send<bool(Class)>(baseObject, objc::sel<"isKindOfClass:">(), h.derived));
  EXPECT_TRUE(objc::send<bool(SEL)>(object, objc::sel<"respondsToSelector:">(), sel_registerName("value")));
  EXPECT_FALSE(objc::send<bool(SEL)>(object, objc::sel<"respondsToSelector:">(), sel_registerName("nowhere")));
  EXPECT_EQ(objc::send<Class()>(object, objc::sel<"class">()), h.derived);
  // -class sent to a class answers the class itself.
  EXPECT_EQ(objc::send<Class()>(h.derived, objc::sel<"class">()), h.derived);
  EXPECT_TRUE(objc::send<bool(id)>(object, objc::sel<"isEqual:">(), object));
  EXPECT_EQ(objc::send<unsigned long()>(object, objc::sel<"hash">()),
            objc::send<unsigned long()>(object, objc::sel<"hash">()));
  // object_getClass of a class gives its metaclass, which carries the same name.
  EXPECT_STREQ(class_getName(object_getClass(reinterpret_cast<id>(h.derived))), "IntroDerived");
  EXPECT_TRUE(class_isMetaClass(object_getClass(reinterpret_cast<id>(h.derived))));
  objc::release(baseObject);
  objc::release(object);
}

TEST(Ivars, ClassMadeAtRunTimeHoldsItsInstanceVariables) {
  objc::ClassBuilder builder("WithIvars", objc::cls<"NSObject">());
  builder.ivar<id>("_first").ivar<double>("_second").ivar<id>("_third");
  Class cls = builder.registerClass();
  Ivar first = class_getInstanceVariable(cls, "_first");
  Ivar third = class_getInstanceVariable(cls, "_third");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(ivar_getOffset(first), ivar_getOffset(third));
  // The double between two id ivars still lands on an 8-byte boundary.
  EXPECT_EQ(ivar_getOffset(class_getInstanceVariable(cls, "_second")) % 8, 0);
  EXPECT_FALSE(class_addIvar(cls, "_late", 8, 3, "@")) << "a registered class's layout is fixed";

  id object = make(cls);
  id value = make(objc::cls<"NSObject">());
  EXPECT_EQ(object_getIvar(object, first), nullptr) << "instances start zeroed";
  object_setIvar(object, first, value);
  EXPECT_EQ(object_getIvar(object, first), value);
  EXPECT_EQ(object_getIvar(object, third), nullptr);
  *objc::ivarPointer<double>(object, "_second") = 2.5;
  EXPECT_EQ(*objc::ivarPointer<double>(object, "_second"), 2.5);

  // A subclass lays its ivars out after its superclass's.
  Class sub = objc::ClassBuilder("WithMoreIvars", cls).ivar<id>("_fourth").registerClass();
  EXPECT_GT(ivar_getOffset(class_getInstanceVariable(sub, "_fourth")), ivar_getOffset(third));
  // A subclass looks up an inherited ivar as the same Ivar.
  EXPECT_EQ(class_getInstanceVariable(sub, "_first"), first);
  objc::release(value);  // the ivar holds it unretained
  objc::release(object);
}

TEST(Concurrency, SendsStayCorrectWhileMethodsAreAdded) {
  Hierarchy h = makeHierarchy("BusyBase", "BusyDerived");
  id object = make(h.derived);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::thread reader([&] {
    // The reader counts any answer other than the inherited 1 while the main thread keeps growing
    // Derived's method list.
    while (!stop.load())
      if (objc::send<int()>(object, objc::sel<"value">()) != 1) wrong.fetch_add(1);
  });
  for (int i = 0; i < 300; ++i) {
    std::string name = "filler" + std::to_string(i);
    class_addMethod(h.derived, sel_registerName(name.c_str()), reinterpret_cast<IMP>(&otherValue), "i@:");
  }
  stop.store(true);
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  // The last of the 300 added methods is reachable through dispatch.
  EXPECT_EQ(objc::send<int()>(object, sel_registerName("filler299")), 7);
  objc::release(object);
}

}  // namespace
