// UIImage: a decoded PNG read from a device path. Images are immutable, so one
// made from another shares its pixels.
#include "sim/uikit/Image.hpp"

#include <string>

#include "CoreGraphics/Geometry.hpp"
#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Process.hpp"
#include "sim/uikit/ControlsRegistration.hpp"

namespace sim::uikit {
namespace {

Attached<ImageState> state("_simImage");

bool isImage(id object) {
  Class imageClass = objc::cls<"UIImage">();
  return object != nullptr && imageClass != nullptr &&
         objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), imageClass);
}

id make(Class cls, ImageState content) {
  id image = objc::send<id()>(cls, objc::sel<"new">());
  state.of(image) = std::move(content);
  return objc::send<id()>(image, objc::sel<"autorelease">());
}

// Nil for anything but a readable, well-formed PNG inside the device root.
id imageWithContentsOfFile(id cls, SEL, id path) {
  if (!isString(path) || !Process::isBooted()) return nullptr;
  std::optional<std::filesystem::path> file = Process::current().hostPath(stringValue(path));
  if (!file) return nullptr;
  std::optional<render::Image> decoded = render::loadPng(*file);
  if (!decoded || decoded->width <= 0 || decoded->height <= 0) return nullptr;
  return make(reinterpret_cast<Class>(cls),
              ImageState{std::make_shared<const render::Image>(std::move(*decoded)), 0, scaleOfFileName(*file)});
}

id imageWithRenderingMode(id self, SEL, long mode) {
  ImageState copy = state.of(self);
  copy.renderingMode = mode;
  return make(object_getClass(self), std::move(copy));
}

long renderingMode(id self, SEL) { return state.of(self).renderingMode; }

double scale(id self, SEL) { return state.of(self).scale; }

// In points.
CG::Size size(id self, SEL) {
  const ImageState& image = state.of(self);
  if (!image.pixels) return CG::Size{};
  return CG::Size{image.pixels->width / image.scale, image.pixels->height / image.scale};
}

void dealloc(id self, SEL) {
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

}  // namespace

const ImageState* imageState(id image) { return isImage(image) ? &state.of(image) : nullptr; }

double scaleOfFileName(const std::filesystem::path& file) {
  std::string stem = file.stem().string();
  auto endsWith = [&](const char* suffix) {
    std::string s = suffix;
    return stem.size() > s.size() && stem.compare(stem.size() - s.size(), s.size(), s) == 0;
  };
  if (endsWith("@2x")) return 2;
  if (endsWith("@3x")) return 3;
  return 1;
}

void registerImageClass() {
  objc::ClassBuilder builder("UIImage", objc::cls<"NSObject">());
  state.declare(builder);
  builder.classMethod<&imageWithContentsOfFile>("imageWithContentsOfFile:")
      .method<&imageWithRenderingMode>("imageWithRenderingMode:")
      .method<&renderingMode>("renderingMode")
      .method<&scale>("scale")
      .method<&size>("size")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

}  // namespace sim::uikit
