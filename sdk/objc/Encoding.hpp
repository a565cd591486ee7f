#pragma once
// Type encodings computed at compile time from C++ signatures, so that added
// methods carry the right type string and the simulator can check every send.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "objc/runtime.hpp"

namespace objc {

// Every wrapper class (NS::String, UI::View, ...) derives from this; a pointer to
// one is an object pointer, encoded '@'. Wrappers are never constructed.
class Object {
 protected:
  Object() = delete;
  ~Object() = delete;
};

struct Block;  // see Block.hpp

template <typename T, typename = void>
struct TypeCode;

#define OBJC_TYPE_CODE(type, code) \
  template <>                      \
  struct TypeCode<type> {          \
    static constexpr const char* value = code; \
  }

OBJC_TYPE_CODE(void, "v");
OBJC_TYPE_CODE(bool, "B");
OBJC_TYPE_CODE(char, "c");
OBJC_TYPE_CODE(signed char, "c");
OBJC_TYPE_CODE(unsigned char, "C");
OBJC_TYPE_CODE(short, "s");
OBJC_TYPE_CODE(unsigned short, "S");
OBJC_TYPE_CODE(int, "i");
OBJC_TYPE_CODE(unsigned int, "I");
OBJC_TYPE_CODE(long, "q");  // long is 64-bit on every target we build for
OBJC_TYPE_CODE(unsigned long, "Q");
OBJC_TYPE_CODE(long long, "q");
OBJC_TYPE_CODE(unsigned long long, "Q");
OBJC_TYPE_CODE(float, "f");
OBJC_TYPE_CODE(double, "d");
OBJC_TYPE_CODE(id, "@");
OBJC_TYPE_CODE(Class, "#");
OBJC_TYPE_CODE(SEL, ":");
OBJC_TYPE_CODE(const char*, "*");
OBJC_TYPE_CODE(char*, "*");
OBJC_TYPE_CODE(Block*, "@?");
OBJC_TYPE_CODE(void*, "^v");
OBJC_TYPE_CODE(const void*, "^v");
// Out-parameters (getRed:green:blue:alpha: and the like).
OBJC_TYPE_CODE(double*, "^d");
OBJC_TYPE_CODE(float*, "^f");
#undef OBJC_TYPE_CODE

template <typename T>
struct TypeCode<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static constexpr const char* value = "@";
};

// Enumerations are encoded as their underlying integer type.
template <typename T>
struct TypeCode<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr const char* value = TypeCode<std::underlying_type_t<T>>::value;
};

// Structs declare their own code: struct Rect { static constexpr const char*
// objcType = "{CGRect=...}"; ... }.
template <typename T>
struct TypeCode<T, std::enable_if_t<std::is_class_v<T> && requires { T::objcType; }>> {
  static constexpr const char* value = T::objcType;
};

namespace detail {
constexpr std::size_t length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

template <std::size_t N>
struct Chars {
  char text[N]{};
};

template <typename R, typename... A>
constexpr std::size_t signatureLength() {
  return length(TypeCode<R>::value) + 2 + (std::size_t{0} + ... + length(TypeCode<A>::value));
}

template <typename R, typename... A>
constexpr Chars<signatureLength<R, A...>() + 1> makeSignature() {
  Chars<signatureLength<R, A...>() + 1> out{};
  const char* parts[] = {TypeCode<R>::value, "@", ":", TypeCode<A>::value...};
  std::size_t at = 0;
  for (const char* part : parts)
    for (std::size_t i = 0; part[i] != '\0'; ++i) out.text[at++] = part[i];
  out.text[at] = '\0';
  return out;
}

template <typename R, typename... A>
struct SignatureHolder {
  static constexpr auto value = makeSignature<R, A...>();
};
}  // namespace detail

// The method encoding of R (self, _cmd, A...): "v@:", "v@:@", "B@:d", ...
template <typename R, typename... A>
constexpr const char* signature() {
  return detail::SignatureHolder<std::remove_cv_t<R>, std::remove_cv_t<A>...>::value.text;
}

// The same, read off an implementation function R (*)(Self, SEL, A...).
template <typename Fn>
struct FunctionSignature;
template <typename R, typename Self, typename... A>
struct FunctionSignature<R (*)(Self, SEL, A...)> {
  static constexpr const char* value() { return signature<R, A...>(); }
};

}  // namespace objc
