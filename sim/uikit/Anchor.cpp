// NSLayoutAnchor (X axis, Y axis, dimension): a view's edge, centre or size, made
// once per view and attribute, that makes constraints with anchors of its kind.
#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/uikit/Constraints.hpp"
#include "sim/uikit/Registration.hpp"
#include "sim/uikit/Tree.hpp"

namespace sim::uikit {
namespace {

// NSLayoutAttribute values.
enum : long { kLeft = 1, kRight, kTop, kBottom, kLeading, kTrailing, kWidth, kHeight, kCenterX, kCenterY };

struct AnchorState {
  id item = nullptr;  // weak: the view keeps its anchors, not the other way round
  long attribute = 0;
};

Attached<AnchorState> state("_simAnchor");

Class classFor(long attribute) {
  switch (attribute) {
    case kTop:
    case kBottom:
    case kCenterY:
      return objc::cls<"NSLayoutYAxisAnchor">();
    case kWidth:
    case kHeight:
      return objc::cls<"NSLayoutDimension">();
    default:
      return objc::cls<"NSLayoutXAxisAnchor">();
  }
}

bool isAnchor(id object) {
  return object != nullptr &&
         objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), objc::cls<"NSLayoutAnchor">());
}

// Where the platform raises (nil, or an anchor of another kind), the simulator
// reports it and returns nil.
id constraintTo(id self, id other, double multiplier, double constant) {
  const AnchorState& from = state.of(self);
  if (!isAnchor(other)) {
    reportProblem("a constraint needs an anchor to relate to, got nil or another object");
    return nullptr;
  }
  const AnchorState& to = state.of(other);
  if (object_getClass(self) != object_getClass(other)) {
    reportProblem(std::string("cannot relate an ") + object_getClassName(self) + " to an " +
                  object_getClassName(other));
    return nullptr;
  }
  if (from.item == nullptr || to.item == nullptr) return nullptr;
  return makeConstraint({from.item, from.attribute, to.item, to.attribute, multiplier, constant, nullptr});
}

id equalTo(id self, SEL, id other) { return constraintTo(self, other, 1, 0); }

id equalToConstant(id self, SEL, id other, double constant) { return constraintTo(self, other, 1, constant); }

id equalToMultiplier(id self, SEL, id other, double multiplier) { return constraintTo(self, other, multiplier, 0); }

id equalToMultiplierConstant(id self, SEL, id other, double multiplier, double constant) {
  return constraintTo(self, other, multiplier, constant);
}

id dimensionEqualTo(id self, SEL, double constant) {
  const AnchorState& from = state.of(self);
  if (from.item == nullptr) return nullptr;
  return makeConstraint({from.item, from.attribute, nullptr, 0, 1, constant, nullptr});
}

void dealloc(id self, SEL) {
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

template <long Attribute>
id anchorOf(id self, SEL) {
  id& slot = stateOf(self).anchors[Attribute];
  if (slot == nullptr) slot = makeAnchor(self, Attribute);
  return slot;
}

}  // namespace

id makeAnchor(id view, long attribute) {
  id anchor = objc::send<id()>(classFor(attribute), objc::sel<"new">());
  state.of(anchor) = AnchorState{view, attribute};
  return anchor;
}

void detachAnchor(id anchor) {
  if (AnchorState* anchorState = state.peek(anchor)) anchorState->item = nullptr;
}

void registerAnchorClasses() {
  objc::ClassBuilder base("NSLayoutAnchor", objc::cls<"NSObject">());
  state.declare(base);
  base.method<&equalTo>("constraintEqualToAnchor:")
      .method<&equalToConstant>("constraintEqualToAnchor:constant:")
      .method<&dealloc>("dealloc");
  Class anchor = base.registerClass();
  state.resolve(anchor);

  objc::ClassBuilder("NSLayoutXAxisAnchor", anchor).registerClass();
  objc::ClassBuilder("NSLayoutYAxisAnchor", anchor).registerClass();
  objc::ClassBuilder dimension("NSLayoutDimension", anchor);
  dimension.method<&dimensionEqualTo>("constraintEqualToConstant:")
      .method<&equalToMultiplier>("constraintEqualToAnchor:multiplier:")
      .method<&equalToMultiplierConstant>("constraintEqualToAnchor:multiplier:constant:");
  dimension.registerClass();
}

void addAnchorMethods(objc::ClassBuilder& view) {
  view.method<&anchorOf<kTop>>("topAnchor")
      .method<&anchorOf<kBottom>>("bottomAnchor")
      .method<&anchorOf<kLeading>>("leadingAnchor")
      .method<&anchorOf<kTrailing>>("trailingAnchor")
      .method<&anchorOf<kLeft>>("leftAnchor")
      .method<&anchorOf<kRight>>("rightAnchor")
      .method<&anchorOf<kCenterX>>("centerXAnchor")
      .method<&anchorOf<kCenterY>>("centerYAnchor")
      .method<&anchorOf<kWidth>>("widthAnchor")
      .method<&anchorOf<kHeight>>("heightAnchor");
}

}  // namespace sim::uikit
