// Message dispatch. Each class has a cache from selector to implementation: an
// open-addressed table that is never changed once published. A miss builds a
// larger copy under the table lock and publishes it; readers never lock. Any
// change to a method table bumps a global epoch, which makes every cache stale.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "sim/runtime/Runtime.hpp"

namespace simrt {

struct CacheEntry {
  SEL sel = nullptr;
  IMP imp = nullptr;
  const char* types = nullptr;
  // The last caller encoding found to match, so a warm send compares pointers.
  std::atomic<const char*> checked{nullptr};
};

struct CacheTable {
  uint64_t epoch = 0;
  size_t mask = 0;
  size_t count = 0;
  std::unique_ptr<CacheEntry[]> entries;
};

namespace {

std::atomic<uint64_t> epoch{1};

// Stale tables may still be read by a concurrent sender, so they are kept.
std::vector<std::unique_ptr<CacheTable>>& retired() {
  static auto* list = new std::vector<std::unique_ptr<CacheTable>>;
  return *list;
}

size_t slotOf(SEL sel, size_t mask) {
  auto bits = reinterpret_cast<uintptr_t>(sel);
  return static_cast<size_t>((bits >> 3) ^ (bits >> 11)) & mask;
}

void insert(CacheTable& table, SEL sel, IMP imp, const char* types, const char* checked) {
  size_t i = slotOf(sel, table.mask);
  while (table.entries[i].sel != nullptr) i = (i + 1) & table.mask;
  table.entries[i].sel = sel;
  table.entries[i].imp = imp;
  table.entries[i].types = types;
  table.entries[i].checked.store(checked, std::memory_order_relaxed);
  ++table.count;
}

CacheEntry* probe(CacheTable* table, SEL sel) {
  if (table == nullptr || table->epoch != epoch.load(std::memory_order_acquire)) return nullptr;
  size_t i = slotOf(sel, table->mask);
  for (;;) {
    CacheEntry& entry = table->entries[i];
    if (entry.sel == sel) return &entry;
    if (entry.sel == nullptr) return nullptr;
    i = (i + 1) & table->mask;
  }
}

// Encodings are compared without the frame offsets some compilers write ("v16@0:8").
bool sameEncoding(const char* a, const char* b) {
  for (;;) {
    while (*a >= '0' && *a <= '9') ++a;
    while (*b >= '0' && *b <= '9') ++b;
    if (*a != *b) return false;
    if (*a == '\0') return true;
    ++a;
    ++b;
  }
}

char sideOf(id receiver) { return class_isMetaClass(object_getClass(receiver)) ? '+' : '-'; }

[[noreturn]] void typeMismatch(id receiver, SEL sel, const char* registered, const char* caller) {
  std::fprintf(stderr, "%c[%s %s]: type encoding mismatch: the method is '%s' but the caller sent '%s'\n",
               sideOf(receiver), object_getClassName(receiver), sel_getName(sel), registered, caller);
  std::fflush(stderr);
  std::abort();
}

void checkTypes(id receiver, SEL sel, CacheEntry& entry, const char* caller) {
  if (caller == nullptr || entry.checked.load(std::memory_order_relaxed) == caller) return;
  if (entry.types != nullptr && entry.types[0] != '\0' && !sameEncoding(entry.types, caller))
    typeMismatch(receiver, sel, entry.types, caller);
  entry.checked.store(caller, std::memory_order_relaxed);
}

CacheEntry* fill(Class cls, SEL sel) {
  std::lock_guard guard(tableLock());
  CacheTable* old = cls->cache.load(std::memory_order_acquire);
  if (CacheEntry* hit = probe(old, sel)) return hit;
  objc_method* method = findMethod(cls, sel);
  if (method == nullptr) return nullptr;

  uint64_t now = epoch.load(std::memory_order_acquire);
  bool keep = old != nullptr && old->epoch == now;
  size_t needed = (keep ? old->count : 0) + 1;
  size_t capacity = 8;
  while (capacity < needed * 2) capacity *= 2;

  auto table = std::make_unique<CacheTable>();
  table->epoch = now;
  table->mask = capacity - 1;
  table->entries = std::make_unique<CacheEntry[]>(capacity);
  if (keep)
    for (size_t i = 0; i <= old->mask; ++i) {
      CacheEntry& e = old->entries[i];
      if (e.sel != nullptr) insert(*table, e.sel, e.imp, e.types, e.checked.load(std::memory_order_relaxed));
    }
  insert(*table, sel, method->imp.load(), method->types.c_str(), nullptr);

  CacheTable* published = table.get();
  retired().push_back(std::move(table));
  cls->cache.store(published, std::memory_order_release);
  return probe(published, sel);
}

CacheEntry* entryFor(Class cls, SEL sel) {
  if (CacheEntry* hit = probe(cls->cache.load(std::memory_order_acquire), sel)) return hit;
  return fill(cls, sel);
}

long nilMethod() { return 0; }

}  // namespace

void invalidateCaches() { epoch.fetch_add(1, std::memory_order_acq_rel); }

[[noreturn]] void unrecognizedSelector(id receiver, SEL sel) {
  bool isClass = class_isMetaClass(object_getClass(receiver));
  std::fprintf(stderr, "%c[%s %s]: unrecognized selector sent to %s %p\n", isClass ? '+' : '-',
               object_getClassName(receiver), sel_getName(sel), isClass ? "class" : "instance",
               static_cast<void*>(receiver));
  std::fflush(stderr);
  std::abort();
}

// A warm send: the class's current table holds the selector and this caller's
// encoding was already found to match. Anything else takes dispatch().
static inline IMP warmLookup(Class cls, SEL sel, const char* callerTypes) {
  CacheTable* table = cls->cache.load(std::memory_order_acquire);
  if (table == nullptr || table->epoch != epoch.load(std::memory_order_acquire)) return nullptr;
  for (size_t i = slotOf(sel, table->mask);; i = (i + 1) & table->mask) {
    CacheEntry& entry = table->entries[i];
    if (entry.sel == nullptr) return nullptr;
    if (entry.sel != sel) continue;
    return entry.checked.load(std::memory_order_relaxed) == callerTypes ? entry.imp : nullptr;
  }
}

IMP dispatch(id receiver, Class start, SEL sel, const char* callerTypes) {
  if (receiver == nullptr) return reinterpret_cast<IMP>(&nilMethod);
  CacheEntry* entry = start != nullptr && sel != nullptr ? entryFor(start, sel) : nullptr;
  if (entry == nullptr) unrecognizedSelector(receiver, sel);
  checkTypes(receiver, sel, *entry, callerTypes);
  return entry->imp;
}

}  // namespace simrt

extern "C" {

// Read here rather than through object_getClass(): every send passes this way.
static Class classOf(id receiver) { return receiver == nullptr ? nullptr : receiver->isa; }

IMP objc_msg_lookup(id receiver, SEL sel) { return simrt::dispatch(receiver, classOf(receiver), sel, nullptr); }

IMP objc_msg_lookup_typed(id receiver, SEL sel, const char* types) {
  if (receiver != nullptr && types != nullptr && sel != nullptr)
    if (IMP imp = simrt::warmLookup(receiver->isa, sel, types)) return imp;
  return simrt::dispatch(receiver, classOf(receiver), sel, types);
}

IMP objc_msg_lookup_super(struct objc_super* super, SEL sel) {
  if (super == nullptr) return simrt::dispatch(nullptr, nullptr, sel, nullptr);
  return simrt::dispatch(super->receiver, super->super_class, sel, nullptr);
}

IMP objc_msg_lookup_super_typed(struct objc_super* super, SEL sel, const char* types) {
  if (super == nullptr) return simrt::dispatch(nullptr, nullptr, sel, types);
  return simrt::dispatch(super->receiver, super->super_class, sel, types);
}

// The implementation a send to an instance of `cls` would reach, or nil.
IMP class_getMethodImplementation(Class cls, SEL name) {
  if (cls == nullptr || name == nullptr) return nullptr;
  simrt::CacheEntry* entry = simrt::entryFor(cls, name);
  return entry == nullptr ? nullptr : entry->imp;
}

}  // extern "C"
