// UILabel: one line of text. Its own size is the text measured with the engine
// that draws it, so layout and drawing agree.
#include "sim/uikit/Label.hpp"

#include "CoreGraphics/Geometry.hpp"
#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/uikit/ControlsRegistration.hpp"
#include "sim/uikit/Font.hpp"

namespace sim::uikit {
namespace {

struct LabelState {
  id text = nullptr;       // copied NSString, or nil
  id font = nullptr;       // retained UIFont; nil means the default
  id textColor = nullptr;  // retained UIColor; nil means the label colour
  long alignment = 0;      // NSTextAlignment: 0 left, 1 centre, 2 right
};

Attached<LabelState> state("_simLabel");

const Rgba kLabelColor{0, 0, 0, 1};

render::Font fontOf(const LabelState& label) {
  return fontDescription(label.font).value_or(render::Font{kDefaultFontSize, false});
}

// As on the platform, a label lets touches through to what lies beneath it.
id initWithFrame(id self, SEL, CG::Rect frame) {
  self = objc::sendSuper<id(CG::Rect)>(self, objc::cls<"UIView">(), objc::sel<"initWithFrame:">(), frame);
  if (self != nullptr) objc::send<void(bool)>(self, objc::sel<"setUserInteractionEnabled:">(), false);
  return self;
}

// The label's own size depends on both; the tree has to be laid out again.
void invalidate(id self) { objc::send<void()>(self, objc::sel<"invalidateIntrinsicContentSize">()); }

id text(id self, SEL) { return state.of(self).text; }

void setText(id self, SEL, id text) {
  LabelState& label = state.of(self);
  if (text == label.text) return;
  id old = label.text;
  // A string is copied, so a caller changing theirs later does not change ours.
  label.text = isString(text) ? objc::send<id()>(text, objc::sel<"copy">()) : nullptr;
  objc::release(old);
  invalidate(self);
}

// Never nil: unset, it is the platform's default.
id font(id self, SEL) {
  LabelState& label = state.of(self);
  return label.font != nullptr ? label.font : makeFont(fontOf(label));
}

void setFont(id self, SEL, id font) {
  assignRetained(state.of(self).font, fontDescription(font) ? font : nullptr);
  invalidate(self);
}

id textColor(id self, SEL) {
  LabelState& label = state.of(self);
  return label.textColor != nullptr ? label.textColor : makeColor(kLabelColor);
}

void setTextColor(id self, SEL, id color) {
  assignRetained(state.of(self).textColor, colorComponents(color) ? color : nullptr);
}

long textAlignment(id self, SEL) { return state.of(self).alignment; }
void setTextAlignment(id self, SEL, long alignment) { state.of(self).alignment = alignment; }

CG::Size intrinsicContentSize(id self, SEL) {
  const LabelState& label = state.of(self);
  render::Size size = render::measure(stringValue(label.text), fontOf(label));
  return CG::Size{size.width, size.height};
}

void dealloc(id self, SEL) {
  if (LabelState* label = state.peek(self)) {
    objc::release(label->text);
    objc::release(label->font);
    objc::release(label->textColor);
  }
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"UIView">(), objc::sel<"dealloc">());
}

render::Alignment alignmentOf(long alignment) {
  switch (alignment) {
    case 1:
      return render::Alignment::center;
    case 2:
      return render::Alignment::right;
    default:
      return render::Alignment::left;  // left, and natural in a left-to-right language
  }
}

}  // namespace

std::optional<LabelContent> labelContent(id label) {
  Class labelClass = objc::cls<"UILabel">();
  if (label == nullptr || labelClass == nullptr ||
      !objc::send<bool(Class)>(label, objc::sel<"isKindOfClass:">(), labelClass))
    return std::nullopt;
  const LabelState& s = state.of(label);
  return LabelContent{stringValue(s.text), fontOf(s), colorComponents(s.textColor).value_or(kLabelColor),
                      alignmentOf(s.alignment)};
}

void registerLabelClass() {
  objc::ClassBuilder builder("UILabel", objc::cls<"UIView">());
  state.declare(builder);
  builder.method<&initWithFrame>("initWithFrame:")
      .method<&text>("text")
      .method<&setText>("setText:")
      .method<&font>("font")
      .method<&setFont>("setFont:")
      .method<&textColor>("textColor")
      .method<&setTextColor>("setTextColor:")
      .method<&textAlignment>("textAlignment")
      .method<&setTextAlignment>("setTextAlignment:")
      .method<&intrinsicContentSize>("intrinsicContentSize")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

}  // namespace sim::uikit
