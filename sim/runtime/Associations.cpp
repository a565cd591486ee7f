// Associated objects: values attached to an object under a key's address,
// released (when retained) as the object is freed.
#include <map>
#include <mutex>
#include <unordered_map>

#include "objc/objc.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/runtime/Runtime.hpp"

namespace {

// One attached value; `retained` records whether the policy retained it, so that replacing it,
// clearing it or freeing the owner knows whether to release it.
struct Association {
  id value;
  bool retained;
};

using Associations = std::map<const void*, Association>;

// Keyed by owner, then by key address; heap-allocated and never deleted, and read or changed only
// under simrt::tableLock().
std::unordered_map<id, Associations>& table() {
  static auto* associations = new std::unordered_map<id, Associations>;
  return *associations;
}

// Either of the policy's two low bits asks for a retain: 0 does not retain, 1 or 3 does.
bool retains(objc_AssociationPolicy policy) { return (policy & 3) != 0; }

// Registered as a dispose observer, so it runs just before the owner's memory is freed.
void forget(id object) {
  Associations dropped;
  {
    std::lock_guard guard(simrt::tableLock());
    auto it = table().find(object);
    if (it == table().end()) return;
    // The owner's associations are moved out and released only after the lock is dropped, so a
    // release that deallocates another owner works on a detached map.
    dropped = std::move(it->second);
    table().erase(it);
  }
  for (auto& [key, association] : dropped)
    if (association.retained) objc::release(association.value);
}

}  // namespace

extern "C" {

void objc_setAssociatedObject(id object, const void* key, id value, objc_AssociationPolicy policy) {
  if (object == nullptr || key == nullptr) return;
  static std::once_flag watching;
  // The dispose observer is installed lazily, once, on the first set.
  std::call_once(watching, [] { sim_runtime_add_dispose_observer(&forget); });
  // The new value is retained before the old one is released, so setting the same retained value
  // again leaves its count unchanged instead of dropping it to zero first.
  if (value != nullptr && retains(policy)) objc::retain(value);
  Association old{nullptr, false};
  {
    std::lock_guard guard(simrt::tableLock());
    Associations& associations = table()[object];
    auto it = associations.find(key);
    if (it != associations.end()) old = it->second;
    if (value == nullptr)
      associations.erase(key);
    else
      associations[key] = Association{value, retains(policy)};
  }
  // The old value is released outside the lock, and only if it had been retained.
  if (old.retained) objc::release(old.value);
}

// Returns the stored pointer with no retain or autorelease: the caller borrows it.
id objc_getAssociatedObject(id object, const void* key) {
  std::lock_guard guard(simrt::tableLock());
  auto it = table().find(object);
  if (it == table().end()) return nullptr;
  auto found = it->second.find(key);
  return found == it->second.end() ? nullptr : found->second.value;
}

}  // extern "C"
