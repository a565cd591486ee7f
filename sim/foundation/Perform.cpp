// Calling a selector the way the platform's machinery does, and the delayed
// performs of NSObject on the virtual clock.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "objc/objc.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Process.hpp"

namespace sim {
namespace {

// Skips one type in an encoding: qualifiers, pointers, structs, blocks, offsets.
const char* skipType(const char* t) {
  while (*t != '\0' && std::string_view("rnNoORV").find(*t) != std::string_view::npos) ++t;
  // A pointer type is finished by skipping its pointee, which also consumes any offset digits that
  // follow.
  if (*t == '^') return skipType(t + 1);
  // Nested brackets of the same kind are matched by depth, so "{A={B=i}i}16" is skipped as one
  // type up to its closing brace; the offset digits are skipped after the loop.
  if (*t == '{' || *t == '(' || *t == '[') {
    char open = *t;
    char close = open == '{' ? '}' : open == '(' ? ')' : ']';
    int depth = 0;
    do {
      if (*t == open) ++depth;
      if (*t == close) --depth;
      ++t;
    } while (*t != '\0' && depth > 0);
  } else if (*t == '@') {
    // An object may be followed by "?" (a block) or a quoted class name such as "@\"NSString\"",
    // both part of the same type.
    ++t;
    if (*t == '?') ++t;
    else if (*t == '"')
      for (++t; *t != '\0' && *t++ != '"';) {
      }
  } else if (*t != '\0') {
    ++t;
  }
  while (*t >= '0' && *t <= '9') ++t;
  return t;
}

// Arguments beyond self and _cmd.
int argumentCount(const char* types) {
  // With no encoding, one argument is assumed, so performAction sends the argument.
  if (types == nullptr || *types == '\0') return 1;
  // Starting at -2 discounts self and _cmd; the return type is skipped before counting. For
  // "v24@0:8@16", "v24" is skipped, then "@0", ":8" and "@16" bring the count to 1.
  int count = -2;
  for (const char* t = skipType(types); *t != '\0'; t = skipType(t)) ++count;
  return count < 0 ? 0 : count;
}

}  // namespace

// A method the class does not report, or one taking any argument, is sent with `argument`; only a
// method known to take none is sent without it.
void performAction(id target, SEL action, id argument) {
  if (target == nullptr || action == nullptr) return;
  Method method = class_getInstanceMethod(object_getClass(target), action);
  if (method != nullptr && argumentCount(method_getTypeEncoding(method)) == 0)
    objc::send<void()>(target, action);
  else
    objc::send<void(id)>(target, action, argument);
}

namespace {

// The number, not a pointer into the vector, identifies a request, because the vector may move its
// entries while the timer is waiting.
struct Request {
  uint64_t number;
  id target;
  SEL selector;
  id argument;
  Clock::TimerId timer;
};

std::vector<Request>& pending() {
  static std::vector<Request> list;
  return list;
}

void releaseRequest(const Request& request) {
  objc::send<void()>(request.argument, objc::sel<"release">());
  objc::send<void()>(request.target, objc::sel<"release">());
}

// A request already cancelled is no longer in the list, so a timer firing for it does nothing.
void fire(uint64_t number) {
  auto& list = pending();
  auto it = std::find_if(list.begin(), list.end(), [&](const Request& r) { return r.number == number; });
  if (it == list.end()) return;
  // The request is copied and erased before the action runs, so the action may schedule or cancel
  // performs without invalidating the iterator, and a second firing finds nothing.
  Request request = *it;
  list.erase(it);
  performAction(request.target, request.selector, request.argument);
  // Released only after the action, so the target stays alive during the call.
  releaseRequest(request);
}

// The target and the argument are retained until the request fires or is cancelled.
void performAfterDelay(id self, SEL, SEL selector, id argument, double delay) {
  // Numbers start at 1 and only increase, so a number is never reused for another request.
  static uint64_t nextNumber = 1;
  objc::send<id()>(self, objc::sel<"retain">());
  objc::send<id()>(argument, objc::sel<"retain">());
  uint64_t number = nextNumber++;
  Clock::TimerId timer = Process::current().clock().schedule(delay, [number] { fire(number); });
  pending().push_back(Request{number, self, selector, argument, timer});
}

// Cancels requests with this target, and with this selector and an equal object
// when `all` is false.
void cancelRequests(id target, SEL selector, id argument, bool all) {
  // Matches are removed during the walk and released afterwards, so a dealloc triggered by a
  // release cannot change the list while it is being iterated.
  auto& list = pending();
  std::vector<Request> cancelled;
  for (auto it = list.begin(); it != list.end();) {
    // Identical pointers match, nil included; otherwise the stored argument's isEqual: decides,
    // and a nil stored argument matches only a nil one.
    bool sameArgument = it->argument == argument ||
                        (it->argument != nullptr && objc::send<bool(id)>(it->argument, objc::sel<"isEqual:">(), argument));
    if (it->target == target && (all || (it->selector == selector && sameArgument))) {
      cancelled.push_back(*it);
      it = list.erase(it);
    } else {
      ++it;
    }
  }
  for (const Request& request : cancelled) {
    Process::current().clock().cancel(request.timer);
    releaseRequest(request);
  }
}

// Added to the metaclass, so this is a class method of NSObject.
void cancelPrevious(id, SEL, id target, SEL selector, id argument) { cancelRequests(target, selector, argument, false); }

// With `all` true the selector and object are ignored, so every request for the target is
// cancelled.
void cancelAllPrevious(id, SEL, id target) { cancelRequests(target, nullptr, nullptr, true); }

}  // namespace

void registerPerformMethods() {
  Class object = objc::cls<"NSObject">();
  // The metaclass, found as the class of the class object, receives the two cancel methods;
  // performSelector:withObject:afterDelay: goes on NSObject's instances.
  Class meta = object_getClass(reinterpret_cast<id>(object));
  objc::ClassBuilder::addTo<&performAfterDelay>(object, "performSelector:withObject:afterDelay:");
  objc::ClassBuilder::addTo<&cancelPrevious>(meta, "cancelPreviousPerformRequestsWithTarget:selector:object:");
  objc::ClassBuilder::addTo<&cancelAllPrevious>(meta, "cancelPreviousPerformRequestsWithTarget:");
}

}  // namespace sim
