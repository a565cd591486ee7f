#pragma once
// Plain strong object properties backed by instance variables: the getter
// returns the ivar, the setter keeps the new object and releases the old one.
#include <cstddef>

#include "objc/objc.hpp"

namespace props {

// Offsets of one ivar name, by class. Classes may share an ivar name at
// different offsets (the banner and the capsule both have `_titleLabel`), so
// each class keeps its own; an offset is fixed once its class is registered.
// A few classes per name are kept; any beyond them are looked up each time.
class IvarOffsets {
 public:
  ptrdiff_t of(Class cls, const char* name) {
    for (Entry& entry : entries_) {
      if (entry.cls == cls) return entry.offset;
      if (entry.cls == nullptr) {
        entry.offset = lookUp(cls, name);
        entry.cls = cls;
        return entry.offset;
      }
    }
    return lookUp(cls, name);
  }

 private:
  struct Entry {
    Class cls;
    ptrdiff_t offset;
  };
  static ptrdiff_t lookUp(Class cls, const char* name) { return ivar_getOffset(class_getInstanceVariable(cls, name)); }
  Entry entries_[4] = {};
};

// Where the ivar named `Name` sits in `self`.
template <objc::FixedString Name>
inline id* slot(id self) {
  static IvarOffsets offsets;
  ptrdiff_t offset = offsets.of(object_getClass(self), Name.c_str());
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
