/*
 * Builds the NSNumber objects of property-list values by creating an instance with new and writing
 * a NumberContent into storage attached under "_simNumber"; numberContent reads it back only from
 * objects that are kinds of NSNumber. Booleans are instances of __NSCFBoolean, a subclass of
 * NSNumber, so they carry the same content and pass the NSNumber check too. Registration declares
 * the attached storage before NSNumber is registered and resolves it on the registered class, and
 * the subclass is registered only afterwards.
 */
#include "sim/foundation/PropertyList.hpp"

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"

namespace sim {
namespace {

Attached<NumberContent> content("_simNumber");

// The attached content is destroyed before NSObject's dealloc frees the object.
void dealloc(id self, SEL) {
  content.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

id make(const char* className, const NumberContent& value) {
  id number = objc::send<id()>(objc_getClass(className), objc::sel<"new">());
  content.of(number) = value;
  return number;
}

bool isKindOf(id object, const char* className) {
  Class cls = objc_getClass(className);
  return object != nullptr && cls != nullptr && objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), cls);
}

}  // namespace

id makeBooleanNumber(bool value) {
  NumberContent number;
  number.kind = NumberContent::Kind::Boolean;
  number.flag = value;
  return make("__NSCFBoolean", number);
}

id makeIntegerNumber(bool negative, std::uint64_t magnitude) {
  NumberContent number;
  // A zero magnitude is never negative, so a negative zero is stored as plain 0.
  number.negative = negative && magnitude != 0;
  number.magnitude = magnitude;
  return make("NSNumber", number);
}

id makeRealNumber(double value) {
  NumberContent number;
  number.kind = NumberContent::Kind::Real;
  number.real = value;
  return make("NSNumber", number);
}

id makeOpaqueValue(const char* className) {
  return objc::send<id()>(objc_getClass(className), objc::sel<"new">());
}

std::optional<NumberContent> numberContent(id object) {
  if (!isKindOf(object, "NSNumber")) return std::nullopt;
  return content.of(object);
}

bool isBooleanNumber(id object) { return isKindOf(object, "__NSCFBoolean"); }

void registerPropertyListClasses() {
  objc::ClassBuilder number("NSNumber", objc::cls<"NSObject">());
  content.declare(number);
  number.method<&dealloc>("dealloc");
  content.resolve(number.registerClass());

  // Registered after NSNumber, its superclass, and with no methods of its own, so it inherits the
  // content and dealloc.
  objc::ClassBuilder("__NSCFBoolean", objc::cls<"NSNumber">()).registerClass();
  for (const char* name : {"NSData", "NSDate", "NSDictionary"})
    objc::ClassBuilder(name, objc::cls<"NSObject">()).registerClass();
}

}  // namespace sim
