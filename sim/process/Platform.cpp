#include "sim/process/Platform.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace sim {
namespace {

struct Entry {
  const char* name;
  int order;
  void (*registerClasses)();
  Availability availability;
};

std::vector<Entry>& modules() {
  static std::vector<Entry> list;
  return list;
}

std::set<std::string>& leftOut() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

void leaveOutModule(const char* name) { leftOut().insert(name); }

PlatformModule::PlatformModule(const char* name, int order, void (*registerClasses)(),
                               Availability availability) {
  modules().push_back(Entry{name, order, registerClasses, availability});
}

void registerPlatform(bool homeScreen) {
  std::vector<Entry> sorted = modules();
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (const Entry& entry : sorted)
    if ((entry.availability == Availability::Everywhere || homeScreen) && leftOut().count(entry.name) == 0)
      entry.registerClasses();
}

}  // namespace sim
