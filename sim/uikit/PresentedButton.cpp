// The button a person sees in a presented controller's view.
#include "objc/objc.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {
namespace {

id firstButtonIn(id root) {
  const ViewState* state = viewState(root);
  if (state == nullptr) return nullptr;
  if (objc::send<bool(Class)>(root, objc::sel<"isKindOfClass:">(), objc::cls<"UIButton">())) return root;
  for (id child : state->subviews)
    if (id found = firstButtonIn(child)) return found;
  return nullptr;
}

}  // namespace

id presentedButton() {
  for (const Presentation& shown : presentations())
    if (id button = firstButtonIn(objc::send<id()>(shown.controller, objc::sel<"view">()))) return button;
  return nullptr;
}

}  // namespace sim::uikit
