#pragma once
// What the rest of the simulator uses of its Foundation: making and reading
// strings and arrays, calling a selector the way the platform's target-action and
// notification machinery does, and registering the classes.
#include <string>
#include <vector>

#include "objc/runtime.hpp"

namespace sim {

// Registers NSString, NSArray, NSProcessInfo, NSNotification(Center), the
// delayed-perform methods of NSObject, the property-list value classes and NSBundle. Called once when a process boots.
void registerFoundation();

// A new string, autoreleased (borrowed by the caller).
id makeString(const std::string& utf8);
// The text of an NSString, or "" for nil or a non-string.
std::string stringValue(id string);
bool isString(id object);

// A new array retaining its elements, autoreleased.
id makeArray(const std::vector<id>& elements);

// Sends `action` to `target` as the platform's target-action, notification and
// timer machinery does: the argument is passed only when the method takes one.
void performAction(id target, SEL action, id argument);

}  // namespace sim
