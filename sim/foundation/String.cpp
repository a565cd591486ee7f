// NSString: an immutable UTF-8 string.
#include <string>

#include "Foundation/String.hpp"
#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/foundation/Foundation.hpp"

namespace {

// Each NSString's bytes are held in storage attached to the object under "_simText".
sim::Attached<std::string> text("_simText");

std::string& textOf(id self) { return text.of(self); }

id stringWithUTF8String(id cls, SEL, const char* utf8) {
  // A null pointer gives nil rather than an empty string.
  if (utf8 == nullptr) return nullptr;
  id string = objc::send<id()>(cls, objc::sel<"alloc">());
  textOf(string) = utf8;
  return objc::send<id()>(string, objc::sel<"autorelease">());
}

id initWithUTF8String(id self, SEL, const char* utf8) {
  // Following the init convention, the receiver is released and nil returned, so the caller must
  // not use the receiver afterwards.
  if (utf8 == nullptr) {
    objc::send<void()>(self, objc::sel<"release">());
    return nullptr;
  }
  textOf(self) = utf8;
  return self;
}

const char* utf8String(id self, SEL) { return textOf(self).c_str(); }

// The length in UTF-16 code units, as the platform counts it.
unsigned long length(id self, SEL) {
  unsigned long units = 0;
  for (unsigned char c : textOf(self)) {
    // Continuation bytes (10xxxxxx) add nothing; a lead byte of 0xF0 or above begins a four-byte
    // sequence, which needs a surrogate pair. For "é😀" (C3 A9, F0 9F 98 80) the count is 1 + 2 =
    // 3.
    if ((c & 0xC0) == 0x80) continue;
    units += (c >= 0xF0) ? 2 : 1;
  }
  return units;
}

bool isEqualToString(id self, SEL, id other) {
  // Only another NSString can be equal; its bytes must match exactly.
  return other != nullptr && sim::isString(other) && textOf(self) == textOf(other);
}

bool isEqual(id self, SEL, id other) { return isEqualToString(self, nullptr, other); }

// Hashing the same bytes that isEqual: compares keeps equal strings at equal hashes.
unsigned long hash(id self, SEL) { return std::hash<std::string>{}(textOf(self)); }

bool containsString(id self, SEL, id other) {
  if (other == nullptr) return false;
  // An empty `other` is found at position 0, so it is always contained.
  return textOf(self).find(textOf(other)) != std::string::npos;
}

id description(id self, SEL) { return self; }

// The string is immutable, so a copy is the same object retained.
id copy(id self, SEL) { return objc::send<id()>(self, objc::sel<"retain">()); }

void dealloc(id self, SEL) {
  text.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

}  // namespace

namespace sim {

void registerStringClass() {
  objc::ClassBuilder builder("NSString", objc::cls<"NSObject">());
  text.declare(builder);
  builder.classMethod<&stringWithUTF8String>("stringWithUTF8String:")
      .method<&initWithUTF8String>("initWithUTF8String:")
      .method<&utf8String>("UTF8String")
      .method<&length>("length")
      .method<&isEqualToString>("isEqualToString:")
      .method<&isEqual>("isEqual:")
      .method<&hash>("hash")
      .method<&containsString>("containsString:")
      .method<&description>("description")
      .method<&copy>("copy")
      .method<&dealloc>("dealloc");
  // The attached storage is resolved only once the class is registered.
  text.resolve(builder.registerClass());
}

id makeString(const std::string& utf8) {
  // Every byte is kept, a NUL too, as a string read from a binary property list
  // keeps it.
  id string = objc::send<id()>(objc::cls<"NSString">(), objc::sel<"alloc">());
  // The bytes are assigned whole, so an embedded NUL is kept, though UTF8String then ends at it.
  textOf(string) = utf8;
  return objc::send<id()>(string, objc::sel<"autorelease">());
}

bool isString(id object) {
  Class stringClass = objc::cls<"NSString">();
  return object != nullptr && stringClass != nullptr &&
         objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), stringClass);
}

// Nil or a non-string gives an empty string.
std::string stringValue(id string) { return isString(string) ? text.of(string) : std::string(); }

}  // namespace sim
