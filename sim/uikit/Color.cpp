// UIColor: an sRGB colour with alpha, compared by components.
#include "sim/uikit/Color.hpp"

#include <cmath>
#include <functional>
#include <memory>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/uikit/Registration.hpp"

namespace {

struct ColorState {
  sim::Rgba rgba;
  std::unique_ptr<CGColor> cgColor;
};

sim::Attached<ColorState> state("_simColor");

// Components closer than this are the same colour: 59/255 written two ways must
// not make two colours.
constexpr double kTolerance = 1e-9;

double finite(double value) { return std::isfinite(value) ? value : 0; }

id make(Class cls, const sim::Rgba& rgba) {
  id color = objc::send<id()>(cls, objc::sel<"alloc">());
  state.of(color).rgba = {finite(rgba.red), finite(rgba.green), finite(rgba.blue), finite(rgba.alpha)};
  return objc::send<id()>(color, objc::sel<"autorelease">());
}

id colorWithRGBA(id cls, SEL, double red, double green, double blue, double alpha) {
  return make(reinterpret_cast<Class>(cls), {red, green, blue, alpha});
}

id colorWithWhite(id cls, SEL, double white, double alpha) {
  return make(reinterpret_cast<Class>(cls), {white, white, white, alpha});
}

// The named colours, with their light-appearance values.
template <int Red, int Green, int Blue, int Alpha = 255>
id named(id cls, SEL) {
  return make(reinterpret_cast<Class>(cls), {Red / 255.0, Green / 255.0, Blue / 255.0, Alpha / 255.0});
}

id lightGray(id cls, SEL) { return colorWithWhite(cls, nullptr, 2.0 / 3.0, 1); }

id withAlphaComponent(id self, SEL, double alpha) {
  sim::Rgba rgba = state.of(self).rgba;
  rgba.alpha = alpha;
  return make(object_getClass(self), rgba);
}

CG::ColorRef cgColor(id self, SEL) {
  ColorState& color = state.of(self);
  if (!color.cgColor) color.cgColor.reset(new CGColor{self, color.rgba});
  return color.cgColor.get();
}

bool getComponents(id self, SEL, double* red, double* green, double* blue, double* alpha) {
  const sim::Rgba& rgba = state.of(self).rgba;
  if (red != nullptr) *red = rgba.red;
  if (green != nullptr) *green = rgba.green;
  if (blue != nullptr) *blue = rgba.blue;
  if (alpha != nullptr) *alpha = rgba.alpha;
  return true;
}

bool isColor(id object) {
  Class colorClass = objc::cls<"UIColor">();
  return object != nullptr && colorClass != nullptr &&
         objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), colorClass);
}

bool isEqual(id self, SEL, id other) {
  if (other == self) return true;
  if (!isColor(other)) return false;
  const sim::Rgba& a = state.of(self).rgba;
  const sim::Rgba& b = state.of(other).rgba;
  return std::fabs(a.red - b.red) <= kTolerance && std::fabs(a.green - b.green) <= kTolerance &&
         std::fabs(a.blue - b.blue) <= kTolerance && std::fabs(a.alpha - b.alpha) <= kTolerance;
}

// Hashes components rounded far more coarsely than the equality tolerance, so
// equal colours hash alike unless they straddle a rounding step (a 1 in 1000
// chance only for colours that differ in the last few digits).
unsigned long hash(id self, SEL) {
  const sim::Rgba& rgba = state.of(self).rgba;
  unsigned long h = 0;
  for (double component : {rgba.red, rgba.green, rgba.blue, rgba.alpha})
    h = h * 1000003u ^ std::hash<long long>{}(std::llround(component * 1e6));
  return h;
}

void dealloc(id self, SEL) {
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

// A colour never changes, so its copy is itself, retained (NSCopying).
id copyColor(id self, SEL) { return objc::retain(self); }

}  // namespace

namespace sim {

std::optional<Rgba> colorComponents(id color) {
  if (!isColor(color)) return std::nullopt;
  return state.of(color).rgba;
}

std::optional<Rgba> colorComponents(CG::ColorRef color) {
  if (color == nullptr) return std::nullopt;
  return color->rgba;
}

id makeColor(const Rgba& rgba) { return make(objc::cls<"UIColor">(), rgba); }

namespace uikit {

id colorOwning(CG::ColorRef color) { return color == nullptr ? nullptr : color->owner; }

void registerColorClass() {
  objc::ClassBuilder builder("UIColor", objc::cls<"NSObject">());
  state.declare(builder);
  builder.classMethod<&colorWithRGBA>("colorWithRed:green:blue:alpha:")
      .classMethod<&colorWithWhite>("colorWithWhite:alpha:")
      .classMethod<&named<255, 255, 255>>("whiteColor")
      .classMethod<&named<0, 0, 0>>("blackColor")
      .classMethod<&named<0, 0, 0, 0>>("clearColor")
      .classMethod<&lightGray>("lightGrayColor")
      .classMethod<&named<255, 59, 48>>("systemRedColor")
      .classMethod<&named<52, 199, 89>>("systemGreenColor")
      .classMethod<&named<0, 122, 255>>("systemBlueColor")
      .classMethod<&named<0, 0, 0>>("labelColor")
      .method<&withAlphaComponent>("colorWithAlphaComponent:")
      .method<&cgColor>("CGColor")
      .method<&getComponents>("getRed:green:blue:alpha:")
      .method<&copyColor>("copy")
      .method<&isEqual>("isEqual:")
      .method<&hash>("hash")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

}  // namespace uikit
}  // namespace sim
