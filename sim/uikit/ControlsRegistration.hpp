#pragma once
// How the control classes (fonts, labels, images, buttons, the battery glyph) are
// registered when a process boots, and what their files share. Internal to uikit/.
#include "objc/objc.hpp"

namespace sim::uikit {

void registerFontClass();
void registerLabelClass();
void registerImageClass();
void registerButtonClass();
void registerBatteryViewClass();

// Retains `object` and releases what `slot` held, as a retained property's setter.
inline void assignRetained(id& slot, id object) {
  if (object == slot) return;
  objc::retain(object);
  id old = slot;
  slot = object;
  objc::release(old);
}

}  // namespace sim::uikit
