// Selectors are interned names: one pointer per distinct name, never freed.
#include <mutex>
#include <string>
#include <unordered_set>

#include "sim/runtime/Runtime.hpp"

namespace {

struct SelectorTable {
  std::mutex lock;
  std::unordered_set<std::string> names;
};

SelectorTable& table() {
  static auto* t = new SelectorTable;  // lives as long as the selectors it hands out
  return *t;
}

}  // namespace

extern "C" SEL sel_registerName(const char* name) {
  if (name == nullptr) return nullptr;
  SelectorTable& t = table();
  std::lock_guard guard(t.lock);
  auto [it, inserted] = t.names.emplace(name);
  (void)inserted;
  return reinterpret_cast<SEL>(it->c_str());
}

extern "C" const char* sel_getName(SEL sel) {
  return sel == nullptr ? "<null selector>" : reinterpret_cast<const char*>(sel);
}
