#pragma once
// UIImage. Images are borrowed.
#include "CoreGraphics/Geometry.hpp"
#include "Foundation/String.hpp"

namespace UI {

enum ImageRenderingMode : long {
  ImageRenderingModeAutomatic = 0,
  ImageRenderingModeAlwaysOriginal = 1,
  ImageRenderingModeAlwaysTemplate = 2,
};

class Image : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIImage">(); }
  // Nil when the file cannot be read or decoded.
  static Image* imageWithContentsOfFile(NS::String* path) {
    return objc::send<Image*(NS::String*)>(cls(), objc::sel<"imageWithContentsOfFile:">(), path);
  }
  Image* imageWithRenderingMode(ImageRenderingMode mode) {
    return objc::send<Image*(ImageRenderingMode)>(this, objc::sel<"imageWithRenderingMode:">(), mode);
  }
  ImageRenderingMode renderingMode() { return objc::send<ImageRenderingMode()>(this, objc::sel<"renderingMode">()); }
  CG::Size size() { return objc::send<CG::Size()>(this, objc::sel<"size">()); }
};

}  // namespace UI
