// CALayer: the corner, clipping and shadow properties a view's layer carries.
#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/uikit/Registration.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {
namespace {

Attached<LayerState> state("_simLayer");

double cornerRadius(id self, SEL) { return state.of(self).cornerRadius; }
void setCornerRadius(id self, SEL, double radius) { state.of(self).cornerRadius = radius; }

bool masksToBounds(id self, SEL) { return state.of(self).masksToBounds; }
void setMasksToBounds(id self, SEL, bool masks) { state.of(self).masksToBounds = masks; }

// The layer keeps the UIColor that owns the CGColor, so the pointer it hands
// back stays the one it was given.
CG::ColorRef shadowColor(id self, SEL) {
  id owner = state.of(self).shadowColorOwner;
  return owner == nullptr ? nullptr : objc::send<CG::ColorRef()>(owner, objc::sel<"CGColor">());
}

void setShadowColor(id self, SEL, CG::ColorRef color) {
  LayerState& layer = state.of(self);
  id owner = colorOwning(color);
  objc::retain(owner);
  objc::release(layer.shadowColorOwner);
  layer.shadowColorOwner = owner;
  layer.shadowColor = colorComponents(color);
}

float shadowOpacity(id self, SEL) { return state.of(self).shadowOpacity; }
void setShadowOpacity(id self, SEL, float opacity) { state.of(self).shadowOpacity = opacity; }

CG::Size shadowOffset(id self, SEL) { return state.of(self).shadowOffset; }
void setShadowOffset(id self, SEL, CG::Size offset) { state.of(self).shadowOffset = offset; }

double shadowRadius(id self, SEL) { return state.of(self).shadowRadius; }
void setShadowRadius(id self, SEL, double radius) { state.of(self).shadowRadius = radius; }

void dealloc(id self, SEL) {
  if (LayerState* layer = state.peek(self)) objc::release(layer->shadowColorOwner);
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

}  // namespace

LayerState* layerState(id layer) {
  Class layerClass = objc::cls<"CALayer">();
  if (layer == nullptr || layerClass == nullptr ||
      !objc::send<bool(Class)>(layer, objc::sel<"isKindOfClass:">(), layerClass))
    return nullptr;
  return &state.of(layer);
}

void registerLayerClass() {
  objc::ClassBuilder builder("CALayer", objc::cls<"NSObject">());
  state.declare(builder);
  builder.method<&cornerRadius>("cornerRadius")
      .method<&setCornerRadius>("setCornerRadius:")
      .method<&masksToBounds>("masksToBounds")
      .method<&setMasksToBounds>("setMasksToBounds:")
      .method<&shadowColor>("shadowColor")
      .method<&setShadowColor>("setShadowColor:")
      .method<&shadowOpacity>("shadowOpacity")
      .method<&setShadowOpacity>("setShadowOpacity:")
      .method<&shadowOffset>("shadowOffset")
      .method<&setShadowOffset>("setShadowOffset:")
      .method<&shadowRadius>("shadowRadius")
      .method<&setShadowRadius>("setShadowRadius:")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

}  // namespace sim::uikit
