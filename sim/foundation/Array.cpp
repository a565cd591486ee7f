// NSArray: an immutable list that retains its elements.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/foundation/Foundation.hpp"

namespace {

// Each array's list lives in one hidden ivar and is created empty on first use.
sim::Attached<std::vector<id>> elements("_simElements");

// of() makes an empty list when none exists, so an array made by plain new reports 0.
unsigned long count(id self, SEL) { return elements.of(self).size(); }

// Three elements with index 3 abort with "beyond bounds [0 .. 2]". An empty list prints 0 as its
// upper bound.
id objectAtIndex(id self, SEL, unsigned long index) {
  std::vector<id>& list = elements.of(self);
  if (index >= list.size()) {
    std::fprintf(stderr, "-[NSArray objectAtIndex:]: index %lu beyond bounds [0 .. %zu]\n", index,
                 list.size() == 0 ? 0 : list.size() - 1);
    std::abort();
  }
  return list[index];
}

// peek avoids creating a list only to free it. Each element is released because makeArray retained
// it.
void dealloc(id self, SEL) {
  if (std::vector<id>* list = elements.peek(self))
    for (id element : *list) objc::send<void()>(element, objc::sel<"release">());
  elements.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

}  // namespace

namespace sim {

// The ivar is declared before registration, and its offset is resolved only after, once the class
// exists.
void registerArrayClass() {
  objc::ClassBuilder builder("NSArray", objc::cls<"NSObject">());
  elements.declare(builder);
  builder.method<&count>("count").method<&objectAtIndex>("objectAtIndex:").method<&dealloc>("dealloc");
  elements.resolve(builder.registerClass());
}

// {a, nil, b} gives an array of count 2. The array is autoreleased, so the caller borrows it.
id makeArray(const std::vector<id>& list) {
  id array = objc::send<id()>(objc::cls<"NSArray">(), objc::sel<"new">());
  for (id element : list) {
    if (element == nullptr) continue;  // the platform's arrays cannot hold nil
    elements.of(array).push_back(objc::send<id()>(element, objc::sel<"retain">()));
  }
  return objc::send<id()>(array, objc::sel<"autorelease">());
}

}  // namespace sim
