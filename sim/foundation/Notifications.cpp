// NSNotification and NSNotificationCenter: synchronous delivery in registration
// order, observers filtered by name and object, nil meaning any. Observers are
// not retained; one that is freed is forgotten, as on the platform.
#include "sim/foundation/Notifications.hpp"

#include <algorithm>
#include <vector>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Process.hpp"
#include "sim/runtime/Observer.hpp"

namespace sim {
namespace {

// The name is a copy and the object is retained; notificationDealloc releases both.
struct NotificationData {
  id name = nullptr;    // retained NSString
  id object = nullptr;  // retained
};

Attached<NotificationData> notificationData("_simNotification");

// The selector argument is unused, which lets internal callers pass nullptr. The note is
// autoreleased, so callers borrow it.
id notificationWithName(id cls, SEL, id name, id object) {
  id note = objc::send<id()>(cls, objc::sel<"new">());
  NotificationData& data = notificationData.of(note);
  data.name = objc::send<id()>(name, objc::sel<"copy">());
  data.object = objc::send<id()>(object, objc::sel<"retain">());
  return objc::send<id()>(note, objc::sel<"autorelease">());
}

id notificationName(id self, SEL) { return notificationData.of(self).name; }
id notificationObject(id self, SEL) { return notificationData.of(self).object; }
// Notifications here never carry a dictionary, so userInfo is always nil.
id notificationUserInfo(id, SEL) { return nullptr; }

// peek keeps a note that never got data from allocating it during its own dealloc.
void notificationDealloc(id self, SEL) {
  if (NotificationData* data = notificationData.peek(self)) {
    objc::send<void()>(data->name, objc::sel<"release">());
    objc::send<void()>(data->object, objc::sel<"release">());
  }
  notificationData.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

// A nil name sets anyName and stores "". A non-nil empty name only matches posts whose name text
// is "".
struct Observation {
  id observer;
  SEL selector;
  std::string name;  // empty: any name
  bool anyName;
  id object;         // nil: any object
};

// A function-local static, so the list exists on first use whatever order the statics start in.
std::vector<Observation>& observations() {
  static std::vector<Observation> list;
  return list;
}

id defaultCenterObject = nullptr;

// Created once on first call and never released, so every later call returns the same centre.
id defaultCenter(id cls, SEL) {
  if (defaultCenterObject == nullptr) defaultCenterObject = objc::send<id()>(cls, objc::sel<"new">());
  return defaultCenterObject;
}

// Nil observers or selectors are ignored. Duplicates are kept, so registering the same pair twice
// delivers twice.
void addObserver(id, SEL, id observer, SEL selector, id name, id object) {
  if (observer == nullptr || selector == nullptr) return;
  observations().push_back(Observation{observer, selector, stringValue(name), name == nullptr, object});
}

// Removes every registration of the observer, whatever its selector, name or object.
void removeObserver(id, SEL, id observer) {
  auto& list = observations();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Observation& o) { return o.observer == observer; }),
             list.end());
}

// Registered as a dispose observer, so a freed object's registrations go with it. A new object at
// the same address then gets no old notifications.
void forget(id object) {
  removeObserver(nullptr, nullptr, object);
}

// Matches the note's name text and object. Before each call, the live list is checked again, so an
// observer removed by an earlier observer's action is skipped.
void deliver(id note) {
  NotificationData& data = notificationData.of(note);
  std::string name = stringValue(data.name);
  // Observers added while delivering see the next post, not this one.
  std::vector<Observation> snapshot = observations();
  for (const Observation& o : snapshot) {
    if (!o.anyName && o.name != name) continue;
    if (o.object != nullptr && o.object != data.object) continue;
    auto& live = observations();
    bool stillRegistered = std::any_of(live.begin(), live.end(), [&](const Observation& l) {
      return l.observer == o.observer && l.selector == o.selector;
    });
    if (stillRegistered) performAction(o.observer, o.selector, note);
  }
}

// A nil note is ignored. Unlike postNotificationName, this post is not recorded.
void postNotificationObject(id, SEL, id note) {
  if (note != nullptr) deliver(note);
}

// Posts made through the centre's methods are what the library posts: they go
// into the event record.
void postNotificationName(id, SEL, id name, id object) {
  // A nil name is ignored and leaves no record.
  if (name == nullptr) return;
  Process::current().record("post", stringValue(name));
  id note = notificationWithName(reinterpret_cast<id>(objc::cls<"NSNotification">()), nullptr, name, object);
  deliver(note);
}

}  // namespace

// The ivar is declared before registerClass and resolved after it. The centre keeps its state in
// statics, so it needs no ivar.
void registerNotificationClasses() {
  objc::ClassBuilder note("NSNotification", objc::cls<"NSObject">());
  notificationData.declare(note);
  note.classMethod<&notificationWithName>("notificationWithName:object:")
      .method<&notificationName>("name")
      .method<&notificationObject>("object")
      .method<&notificationUserInfo>("userInfo")
      .method<&notificationDealloc>("dealloc");
  notificationData.resolve(note.registerClass());

  objc::ClassBuilder center("NSNotificationCenter", objc::cls<"NSObject">());
  center.classMethod<&defaultCenter>("defaultCenter")
      .method<&addObserver>("addObserver:selector:name:object:")
      .method<&removeObserver>("removeObserver:")
      .method<&postNotificationObject>("postNotification:")
      .method<&postNotificationName>("postNotificationName:object:");
  center.registerClass();
  sim_runtime_add_dispose_observer(&forget);
}

// Runs inside an autorelease pool, so the string and note it makes are released when the pool
// ends. These posts come from the simulator, so none is recorded.
void postNotification(const std::string& name, id object) {
  withAutoreleasePool([&] {
    id note = notificationWithName(reinterpret_cast<id>(objc::cls<"NSNotification">()), nullptr, makeString(name), object);
    deliver(note);
  });
}

// The process-info object goes with the post, so observers filtered on that object receive it.
void postProcessInfoNotification(const char* name) { postNotification(name, processInfo()); }

}  // namespace sim
