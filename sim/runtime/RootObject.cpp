// NSObject, the root class: allocation, reference counting, introspection, and
// the autorelease pools that hand back borrowed objects.
#include <atomic>
#include <cstdint>
#include <vector>

#include "objc/ClassBuilder.hpp"
#include "objc/Message.hpp"
#include "objc/Selector.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/runtime/Runtime.hpp"

namespace {

// An object whose class is a metaclass is a class object; retain, release and autorelease leave
// class objects alone.
bool isClassObject(id self) { return class_isMetaClass(object_getClass(self)); }

id alloc(id self, SEL) { return class_createInstance(reinterpret_cast<Class>(self), 0); }

// Both steps are real sends, so a subclass's alloc or init overrides are used.
id make(id self, SEL) {
  id object = objc::send<id()>(self, objc::sel<"alloc">());
  return objc::send<id()>(object, objc::sel<"init">());
}

Class classSelf(id self, SEL) { return reinterpret_cast<Class>(self); }

id init(id self, SEL) { return self; }

id retain(id self, SEL) {
  if (!isClassObject(self)) simrt::extraRetainCount(self).fetch_add(1);
  return self;
}

void release(id self, SEL) {
  if (isClassObject(self)) return;
  // fetch_sub returns the value before it drops. A fresh object at 0 retained goes to 1; the first
  // release sees 1 and keeps it, the second sees 0 and sends dealloc.
  if (simrt::extraRetainCount(self).fetch_sub(1) == 0) objc::send<void()>(self, objc::sel<"dealloc">());
}

unsigned long retainCount(id self, SEL) {
  // Class objects are never counted, so they report the largest value.
  if (isClassObject(self)) return UINT64_MAX;
  return static_cast<unsigned long>(simrt::extraRetainCount(self).load() + 1);
}

// Disposal runs the dispose observers, which drop the object's associations, before the memory
// goes.
void dealloc(id self, SEL) { object_dispose(self); }

// What a thread has autoreleased. As on the platform, whatever is still there when
// the thread ends (autoreleased with no pool pushed) is released then.
struct ThreadPool {
  std::vector<id> objects;
  ~ThreadPool() {
    // Released newest first, the reverse of the order they were autoreleased in.
    while (!objects.empty()) {
      id object = objects.back();
      objects.pop_back();
      objc::send<void()>(object, objc::sel<"release">());
    }
  }
};

std::vector<id>& pool() {
  // thread_local: each thread has its own stack, so a pool must be popped on the thread that
  // pushed it.
  thread_local ThreadPool thread;
  return thread.objects;
}

id autorelease(id self, SEL) {
  // The count is not changed now; the pop that covers this entry sends the matching release.
  if (!isClassObject(self)) pool().push_back(self);
  return self;
}

Class instanceClass(id self, SEL) { return object_getClass(self); }

Class superclass(id self, SEL) { return class_getSuperclass(object_getClass(self)); }

bool isKindOfClass(id self, SEL, Class cls) {
  // For a class receiver this walks the metaclass chain.
  for (Class c = object_getClass(self); c != nullptr; c = class_getSuperclass(c))
    if (c == cls) return true;
  return false;
}

bool isMemberOfClass(id self, SEL, Class cls) { return object_getClass(self) == cls; }

std::atomic<SimUnansweredObserver> unansweredObserver{nullptr};

// The observer hears only about NO answers.
bool answers(Class cls, SEL sel) {
  if (class_respondsToSelector(cls, sel)) return true;
  if (SimUnansweredObserver observer = unansweredObserver.load()) observer(cls, sel);
  return false;
}

bool respondsToSelector(id self, SEL, SEL sel) { return answers(object_getClass(self), sel); }

bool instancesRespondToSelector(id self, SEL, SEL sel) { return answers(reinterpret_cast<Class>(self), sel); }

bool isEqual(id self, SEL, id other) { return self == other; }

// Derived from the pointer alone, so objects that isEqual: calls equal (the same pointer) always
// hash alike.
unsigned long hash(id self, SEL) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(self) >> 4); }

// Runs as a static constructor. NSObject is made with no superclass, so its metaclass inherits
// from it and class objects answer retain, class and the rest.
__attribute__((constructor)) void registerRootClass() {
  Class root = objc_allocateClassPair(nullptr, "NSObject", 0);
  Class meta = object_getClass(reinterpret_cast<id>(root));
  // Each method's type encoding comes from its function pointer's type.
  auto add = [](Class target, const char* name, auto impl) {
    class_addMethod(target, sel_registerName(name), reinterpret_cast<IMP>(impl),
                    objc::FunctionSignature<decltype(impl)>::value());
  };
  add(meta, "alloc", &alloc);
  add(meta, "new", &make);
  add(meta, "class", &classSelf);
  add(meta, "instancesRespondToSelector:", &instancesRespondToSelector);
  add(root, "init", &init);
  add(root, "retain", &retain);
  add(root, "release", &release);
  add(root, "autorelease", &autorelease);
  add(root, "retainCount", &retainCount);
  add(root, "dealloc", &dealloc);
  add(root, "class", &instanceClass);
  add(root, "superclass", &superclass);
  add(root, "isKindOfClass:", &isKindOfClass);
  add(root, "isMemberOfClass:", &isMemberOfClass);
  add(root, "respondsToSelector:", &respondsToSelector);
  add(root, "isEqual:", &isEqual);
  add(root, "hash", &hash);
  // Registered after the methods are added, so notifyAddMethod reports none of them.
  objc_registerClassPair(root);
}

}  // namespace

extern "C" {

void sim_runtime_set_unanswered_observer(SimUnansweredObserver observer) { unansweredObserver.store(observer); }

// Autorelease pools: a push marks the pool's depth, a pop releases everything
// autoreleased since. The run loop wraps every event in one.
void* objc_autoreleasePoolPush(void) { return reinterpret_cast<void*>(pool().size()); }

void objc_autoreleasePoolPop(void* mark) {
  // The mark is the pool size at the push. Pushed at size 2 with three autoreleases since, the
  // size is 5 and three releases are sent.
  auto depth = reinterpret_cast<uintptr_t>(mark);
  std::vector<id>& objects = pool();
  // The size is checked again each time because a dealloc run by a release may autorelease more
  // objects.
  while (objects.size() > depth) {
    id object = objects.back();
    objects.pop_back();
    objc::send<void()>(object, objc::sel<"release">());
  }
}

}  // extern "C"
