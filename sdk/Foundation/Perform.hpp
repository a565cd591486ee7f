#pragma once
// NSObject's delayed performs on the current run loop.
#include "Foundation/Object.hpp"

namespace NS {

inline void performSelectorAfterDelay(const void* target, SEL selector, const void* argument, double delay) {
  objc::send<void(SEL, id, double)>(target, objc::sel<"performSelector:withObject:afterDelay:">(), selector,
                                    static_cast<id>(const_cast<void*>(argument)), delay);
}

inline void cancelPreviousPerformRequests(const void* target, SEL selector, const void* argument) {
  objc::send<void(id, SEL, id)>(Object::cls(), objc::sel<"cancelPreviousPerformRequestsWithTarget:selector:object:">(),
                                static_cast<id>(const_cast<void*>(target)), selector,
                                static_cast<id>(const_cast<void*>(argument)));
}

}  // namespace NS
