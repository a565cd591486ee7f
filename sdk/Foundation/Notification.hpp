#pragma once
#include "Foundation/Object.hpp"
#include "Foundation/String.hpp"

namespace NS {

class Notification : public Object {
 public:
  static Class cls() { return objc::cls<"NSNotification">(); }
  String* name() { return objc::send<String*()>(this, objc::sel<"name">()); }
  Object* object() { return objc::send<Object*()>(this, objc::sel<"object">()); }
};

class NotificationCenter : public Object {
 public:
  static Class cls() { return objc::cls<"NSNotificationCenter">(); }
  static NotificationCenter* defaultCenter() {
    return objc::send<NotificationCenter*()>(cls(), objc::sel<"defaultCenter">());
  }
  // Observers are not retained; the library's observers live for the process.
  void addObserver(const void* observer, SEL selector, const String* name, const void* object) {
    objc::send<void(id, SEL, const String*, id)>(this, objc::sel<"addObserver:selector:name:object:">(),
                                                 static_cast<id>(const_cast<void*>(observer)), selector, name,
                                                 static_cast<id>(const_cast<void*>(object)));
  }
  void postNotificationName(const String* name, const void* object) {
    objc::send<void(const String*, id)>(this, objc::sel<"postNotificationName:object:">(), name,
                                        static_cast<id>(const_cast<void*>(object)));
  }
};

}  // namespace NS
