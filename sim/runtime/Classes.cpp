// The class table, classes made at run time, instance variables and instances.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sim/runtime/Observer.hpp"
#include "sim/runtime/Runtime.hpp"

namespace {

// `byName` holds only registered classes; `made` also holds pairs still being built.
struct ClassTable {
  std::unordered_map<std::string, Class> byName;
  // Every class and metaclass made, registered or not: what may stand where
  // a class is wanted.
  std::unordered_set<const void*> made;
};

// Never deleted, so classes stay valid for the whole process.
ClassTable& classes() {
  static auto* t = new ClassTable;  // classes live until the process ends
  return *t;
}

// Incremented by class_createInstance and decremented by object_dispose.
std::atomic<std::size_t> liveObjects{0};

// Observers run in the order they were added; none is ever removed.
std::vector<SimDisposeObserver>& disposeObservers() {
  static auto* list = new std::vector<SimDisposeObserver>;
  return *list;
}

// Rounds up to a multiple of `alignment`: alignUp(20, 8) is 27 / 8 * 8 = 24.
size_t alignUp(size_t value, size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

namespace simrt {

// Recursive because locked entry points call other locked ones: class_addMethod holds it while
// findOwnMethod and putMethod take it again.
std::recursive_mutex& tableLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

const char* className(Class cls) { return cls == nullptr ? "nil" : cls->name.c_str(); }

std::size_t liveObjectCount() { return liveObjects.load(); }

}  // namespace simrt

extern "C" {

// Finds registered classes only; a pair from objc_allocateClassPair is not found until
// objc_registerClassPair.
Class objc_lookUpClass(const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard guard(simrt::tableLock());
  auto it = classes().byName.find(name);
  return it == classes().byName.end() ? nullptr : it->second;
}

Class objc_getClass(const char* name) { return objc_lookUpClass(name); }

Class object_getClass(id object) { return object == nullptr ? nullptr : object->isa; }

const char* object_getClassName(id object) { return simrt::className(object_getClass(object)); }

const char* class_getName(Class cls) { return cls == nullptr ? "nil" : cls->name.c_str(); }

Class class_getSuperclass(Class cls) { return cls == nullptr ? nullptr : cls->superclass; }

BOOL class_isMetaClass(Class cls) { return cls != nullptr && cls->isMeta; }

size_t class_getInstanceSize(Class cls) { return cls == nullptr ? 0 : cls->instanceSize; }

// A root class is made by passing no superclass: its metaclass then inherits from
// the class itself, so class objects answer the root's instance methods.
Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes) {
  // A name that is already registered yields nil rather than a second class.
  if (name == nullptr || objc_lookUpClass(name) != nullptr) return nullptr;
  std::lock_guard guard(simrt::tableLock());
  auto* cls = new objc_class;
  auto* meta = new objc_class;
  cls->name = name;
  meta->name = name;
  meta->isMeta = true;
  cls->isa = meta;
  classes().made.insert(cls);
  classes().made.insert(meta);
  cls->superclass = superclass;
  // The superclass's ivars come first; a root starts at sizeof(objc_object). Offsets from
  // class_addIvar follow this size.
  cls->instanceSize = (superclass != nullptr ? superclass->instanceSize : sizeof(objc_object)) + extraBytes;
  if (superclass != nullptr) {
    // Every metaclass's isa is the root metaclass. For a subclass A of NSObject, A's metaclass
    // gets NSObject's metaclass both as isa (NSObject's meta->isa is itself) and as superclass.
    Class rootMeta = superclass->isa->isa;
    meta->isa = rootMeta;
    meta->superclass = superclass->isa;
  } else {
    // The root metaclass is its own isa and inherits from the root class.
    meta->isa = meta;
    meta->superclass = cls;
  }
  return cls;
}

// Answers 1 for any class or metaclass made here, registered or not.
int sim_runtime_is_class(const void* pointer) {
  std::lock_guard guard(simrt::tableLock());
  return classes().made.count(pointer) != 0 ? 1 : 0;
}

// Marking both halves ends class_addIvar on the class and makes notifyAddMethod report later
// additions. emplace keeps an existing entry under the same name.
void objc_registerClassPair(Class cls) {
  if (cls == nullptr || cls->registered) return;
  std::lock_guard guard(simrt::tableLock());
  cls->registered = true;
  cls->isa->registered = true;
  classes().byName.emplace(cls->name, cls);
}

BOOL class_addIvar(Class cls, const char* name, size_t size, uint8_t alignment, const char* types) {
  // Ivars may be added only before registration and only to a class, not a metaclass.
  if (cls == nullptr || name == nullptr || cls->registered || cls->isMeta) return NO;
  std::lock_guard guard(simrt::tableLock());
  // A name already used anywhere up the superclass chain is refused.
  for (Class c = cls; c != nullptr; c = c->superclass)
    for (auto& ivar : c->ivars)
      if (ivar->name == name) return NO;
  auto ivar = std::make_unique<objc_ivar>();
  ivar->name = name;
  ivar->types = types != nullptr ? types : "";
  ivar->size = size;
  // `alignment` is a power-of-two exponent: with instanceSize 12 and alignment 3, the offset is
  // alignUp(12, 8) = 16, and an 8-byte ivar makes the size 24.
  ivar->offset = static_cast<ptrdiff_t>(alignUp(cls->instanceSize, size_t{1} << alignment));
  cls->instanceSize = static_cast<size_t>(ivar->offset) + size;
  cls->ivars.push_back(std::move(ivar));
  return YES;
}

Ivar class_getInstanceVariable(Class cls, const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard guard(simrt::tableLock());
  // The class's own ivars are searched first, then each superclass's; a nil class finds nothing.
  for (Class c = cls; c != nullptr; c = c->superclass)
    for (auto& ivar : c->ivars)
      if (ivar->name == name) return ivar.get();
  return nullptr;
}

ptrdiff_t ivar_getOffset(Ivar ivar) { return ivar == nullptr ? 0 : ivar->offset; }

const char* ivar_getName(Ivar ivar) { return ivar == nullptr ? nullptr : ivar->name.c_str(); }

id object_getIvar(id object, Ivar ivar) {
  if (object == nullptr || ivar == nullptr) return nullptr;
  id value;
  // memcpy reads a pointer-sized value at the byte offset, with no demand on how the address is
  // aligned.
  std::memcpy(&value, reinterpret_cast<char*>(object) + ivar->offset, sizeof value);
  return value;
}

void object_setIvar(id object, Ivar ivar, id value) {
  if (object == nullptr || ivar == nullptr) return;
  std::memcpy(reinterpret_cast<char*>(object) + ivar->offset, &value, sizeof value);
}

// Instances are zero-filled, with room for the class's instance variables. A
// hidden header in front of the object holds its extra retain count.
id class_createInstance(Class cls, size_t extraBytes) {
  // The allocation is kObjectHeader bytes, then the instance. calloc zeroes the header too, so the
  // extra retain count starts at 0, a retain count of 1.
  if (cls == nullptr) return nullptr;
  size_t size = simrt::kObjectHeader + cls->instanceSize + extraBytes;
  auto* memory = static_cast<char*>(std::calloc(1, size));
  if (memory == nullptr) return nullptr;
  id object = reinterpret_cast<id>(memory + simrt::kObjectHeader);
  object->isa = cls;
  liveObjects.fetch_add(1);
  return object;
}

id object_dispose(id object) {
  if (object == nullptr) return nullptr;
  // Observers see the object before its memory is freed; the block freed starts at the header, not
  // at `object`.
  for (SimDisposeObserver observer : disposeObservers()) observer(object);
  liveObjects.fetch_sub(1);
  std::free(reinterpret_cast<char*>(object) - simrt::kObjectHeader);
  return nullptr;
}

void sim_runtime_add_dispose_observer(SimDisposeObserver observer) {
  std::lock_guard guard(simrt::tableLock());
  disposeObservers().push_back(observer);
}

}  // extern "C"
