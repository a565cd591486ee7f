#pragma once
// UILabel: one line of text whose own size comes from its font.
#include "Foundation/String.hpp"
#include "UIKit/Font.hpp"
#include "UIKit/View.hpp"

namespace UI {

enum TextAlignment : long { TextAlignmentLeft = 0, TextAlignmentCenter = 1, TextAlignmentRight = 2 };

class Label : public View {
 public:
  static Class cls() { return objc::cls<"UILabel">(); }
  static Label* alloc() { return objc::send<Label*()>(cls(), objc::sel<"alloc">()); }
  Label* init() { return objc::send<Label*()>(this, objc::sel<"init">()); }

  NS::String* text() { return objc::send<NS::String*()>(this, objc::sel<"text">()); }
  void setText(NS::String* text) { objc::send<void(NS::String*)>(this, objc::sel<"setText:">(), text); }
  Font* font() { return objc::send<Font*()>(this, objc::sel<"font">()); }
  void setFont(Font* font) { objc::send<void(Font*)>(this, objc::sel<"setFont:">(), font); }
  Color* textColor() { return objc::send<Color*()>(this, objc::sel<"textColor">()); }
  void setTextColor(Color* color) { objc::send<void(Color*)>(this, objc::sel<"setTextColor:">(), color); }
  TextAlignment textAlignment() { return objc::send<TextAlignment()>(this, objc::sel<"textAlignment">()); }
  void setTextAlignment(TextAlignment alignment) {
    objc::send<void(TextAlignment)>(this, objc::sel<"setTextAlignment:">(), alignment);
  }
};

}  // namespace UI
