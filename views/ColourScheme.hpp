#pragma once
// The colours the prompt views and the quick action are drawn in: a category
// on UIColor with eight class methods. Each reads the view settings and the
// colour afresh at every call.
#include "UIKit/Color.hpp"
#include "objc/objc.hpp"

// Adds the category's methods to UIColor.
void registerColourScheme();

namespace vantle {

inline UI::Color* colour(SEL method) { return objc::send<UI::Color*()>(UI::Color::cls(), method); }

inline UI::Color* backgroundColor() { return colour(objc::sel<"vantleBackgroundColor">()); }
inline UI::Color* fontColor() { return colour(objc::sel<"vantleFontColor">()); }
inline UI::Color* iconColor() { return colour(objc::sel<"vantleIconColor">()); }
inline UI::Color* disableColor() { return colour(objc::sel<"vantleDisableColor">()); }
inline UI::Color* enableColor() { return colour(objc::sel<"vantleEnableColor">()); }
inline UI::Color* bodyColor() { return colour(objc::sel<"vantleBodyColor">()); }
inline UI::Color* pinColor() { return colour(objc::sel<"vantlePinColor">()); }
inline UI::Color* containerColor() { return colour(objc::sel<"vantleContainerColor">()); }

}  // namespace vantle
