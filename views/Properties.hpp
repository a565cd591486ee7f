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

// A counted text built at compile time.
template <std::size_t N>
struct Name {
  char chars[N]{};
};

// "_baseView" -> "baseView".
template <objc::FixedString Ivar>
constexpr auto getterName() {
  constexpr std::size_t size = sizeof(Ivar.chars);
  Name<size - 1> out;
  for (std::size_t i = 1; i < size; ++i) out.chars[i - 1] = Ivar.chars[i];
  return out;
}

// "_baseView" -> "setBaseView:".
template <objc::FixedString Ivar>
constexpr auto setterName() {
  constexpr std::size_t size = sizeof(Ivar.chars);
  Name<size + 3> out{{'s', 'e', 't'}};
  const char first = Ivar.chars[1];
  out.chars[3] = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
  for (std::size_t i = 2; i + 1 < size; ++i) out.chars[i + 2] = Ivar.chars[i];
  out.chars[size + 1] = ':';
  return out;
}

template <objc::FixedString Ivar>
inline constexpr auto kGetter = getterName<Ivar>();
template <objc::FixedString Ivar>
inline constexpr auto kSetter = setterName<Ivar>();

// A strong object property: its instance variable and plain accessors, named
// after it ("_baseView": baseView, setBaseView:).
template <objc::FixedString Ivar>
inline void declare(objc::ClassBuilder& builder) {
  builder.ivar<id>(Ivar.c_str())
      .template method<&get<Ivar>>(kGetter<Ivar>.chars)
      .template method<&set<Ivar>>(kSetter<Ivar>.chars);
}

// A class's strong properties, listed once: the list both adds them and lets
// them go, the last added first, as the class's dealloc does.
template <objc::FixedString... Ivars>
struct StrongProperties {
  static void declare(objc::ClassBuilder& builder) { (props::declare<Ivars>(builder), ...); }
  static void releaseAll(id self) {
    void (*const clears[])(id) = {&clear<Ivars>...};
    for (std::size_t i = sizeof...(Ivars); i > 0; --i) clears[i - 1](self);
  }
};

static_assert(kGetter<"_baseView">.chars[7] == 'w' && kGetter<"_baseView">.chars[8] == '\0');
static_assert(kSetter<"_baseView">.chars[3] == 'B' && kSetter<"_baseView">.chars[11] == ':' &&
              kSetter<"_baseView">.chars[12] == '\0');

}  // namespace props
