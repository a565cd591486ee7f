#pragma once
// Plain strong object properties backed by instance variables: the getter
// returns the ivar, the setter keeps the new object and releases the old one.
#include <cstddef>

#include "objc/objc.hpp"

namespace props {

// Where the ivar named `Name` sits in `self`. Offsets are fixed once a class is
// registered, so the first lookup is kept (0 is never an ivar's offset: isa is).
template <objc::FixedString Name>
inline id* slot(id self) {
  static ptrdiff_t offset;
  if (offset == 0) offset = ivar_getOffset(class_getInstanceVariable(object_getClass(self), Name.c_str()));
  return reinterpret_cast<id*>(reinterpret_cast<char*>(self) + offset);
}

template <objc::FixedString Name>
inline id get(id self, SEL) {
  return *slot<Name>(self);
}

template <objc::FixedString Name>
inline void set(id self, SEL, id value) {
  id* field = slot<Name>(self);
  if (value != nullptr) objc::retain(value);
  id old = *field;
  *field = value;
  if (old != nullptr) objc::release(old);
}

// Stores an object the caller owns (from alloc/new) without another retain.
template <objc::FixedString Name>
inline void adopt(id self, id owned) {
  id* field = slot<Name>(self);
  id old = *field;
  *field = owned;
  if (old != nullptr) objc::release(old);
}

template <objc::FixedString Name>
inline void clear(id self) {
  adopt<Name>(self, nullptr);
}

// A strong object property: its instance variable and plain accessors.
template <objc::FixedString Name>
inline void declare(objc::ClassBuilder& builder, const char* getter, const char* setter) {
  builder.ivar<id>(Name.c_str()).template method<&get<Name>>(getter).template method<&set<Name>>(setter);
}

}  // namespace props
