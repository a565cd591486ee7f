#pragma once
// Asking before sending. A platform class reached by name need not have on
// every version the method the library is about to send it, and a message it
// does not answer ends the process. Such a class is treated as one not found:
// the send is left out and the rest goes on.
#include "objc/Message.hpp"
#include "objc/Selector.hpp"

namespace objc {

// Whether `receiver` (an object, or a class for its class methods) has a method
// for `selector`. Nil answers nothing.
inline bool answers(const void* receiver, SEL selector) {
  return receiver != nullptr && send<bool(SEL)>(receiver, sel<"respondsToSelector:">(), selector);
}

}  // namespace objc
