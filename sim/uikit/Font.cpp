// UIFont: the system font (Inter in the simulator) at a size, regular or bold.
#include "sim/uikit/Font.hpp"

#include <cmath>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/uikit/ControlsRegistration.hpp"

namespace sim::uikit {
namespace {

Attached<render::Font> state("_simFont");

id make(Class cls, double size, bool bold) {
  id font = objc::send<id()>(cls, objc::sel<"new">());
  // A size that is no number is no size; measuring then gives nothing.
  state.of(font) = render::Font{std::isfinite(size) ? size : 0, bold};
  return objc::send<id()>(font, objc::sel<"autorelease">());
}

id systemFontOfSize(id cls, SEL, double size) { return make(reinterpret_cast<Class>(cls), size, false); }
id boldSystemFontOfSize(id cls, SEL, double size) { return make(reinterpret_cast<Class>(cls), size, true); }

double pointSize(id self, SEL) { return state.of(self).size; }

bool isEqual(id self, SEL, id other) {
  if (other == self) return true;
  std::optional<render::Font> theirs = fontDescription(other);
  const render::Font& mine = state.of(self);
  return theirs && theirs->size == mine.size && theirs->bold == mine.bold;
}

unsigned long hash(id self, SEL) {
  const render::Font& font = state.of(self);
  return static_cast<unsigned long>(std::llround(font.size * 64)) * 2 + (font.bold ? 1 : 0);
}

void dealloc(id self, SEL) {
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

}  // namespace

std::optional<render::Font> fontDescription(id font) {
  Class fontClass = objc::cls<"UIFont">();
  if (font == nullptr || fontClass == nullptr || !objc::send<bool(Class)>(font, objc::sel<"isKindOfClass:">(), fontClass))
    return std::nullopt;
  return state.of(font);
}

id makeFont(render::Font font) { return make(objc::cls<"UIFont">(), font.size, font.bold); }

void registerFontClass() {
  objc::ClassBuilder builder("UIFont", objc::cls<"NSObject">());
  state.declare(builder);
  builder.classMethod<&systemFontOfSize>("systemFontOfSize:")
      .classMethod<&boldSystemFontOfSize>("boldSystemFontOfSize:")
      .method<&pointSize>("pointSize")
      .method<&isEqual>("isEqual:")
      .method<&hash>("hash")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

}  // namespace sim::uikit
