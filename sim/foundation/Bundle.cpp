// NSBundle, for the frameworks a process loads itself: a bundle exists for a
// framework the device holds, and loading it brings the framework's classes in.
#include <string>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Platform.hpp"

namespace {

sim::Attached<std::string> bundlePath("_simBundlePath");

id bundleWithPath(id cls, SEL, id path) {
  const std::string text = sim::stringValue(path);
  if (!sim::hasFramework(text)) return nullptr;
  id bundle = objc::send<id()>(cls, objc::sel<"new">());
  bundlePath.of(bundle) = text;
  return objc::send<id()>(bundle, objc::sel<"autorelease">());
}

bool load(id self, SEL) { return sim::loadFramework(bundlePath.of(self)); }

id bundlePathOf(id self, SEL) { return sim::makeString(bundlePath.of(self)); }

void dealloc(id self, SEL) {
  bundlePath.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

}  // namespace

namespace sim {

void registerBundleClass() {
  objc::ClassBuilder builder("NSBundle", objc::cls<"NSObject">());
  bundlePath.declare(builder);
  builder.classMethod<&bundleWithPath>("bundleWithPath:")
      .method<&load>("load")
      .method<&bundlePathOf>("bundlePath")
      .method<&dealloc>("dealloc");
  bundlePath.resolve(builder.registerClass());
}

}  // namespace sim
