#include "tools/vantle-sim/Actions.hpp"

#include "objc/objc.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Touch.hpp"

namespace vantlesim {
namespace {

// One of the library's exported globals: a strong reference, one object pointer.
id exported(const std::filesystem::path& library, const char* name) {
  auto* slot = static_cast<id*>(sim::Process::current().librarySymbol(library, name));
  return slot != nullptr ? *slot : nullptr;
}

id promptButton(const std::filesystem::path& library, const char* property) {
  id prompt = exported(library, "bannerView");
  if (prompt == nullptr) prompt = exported(library, "capsuleView");
  return prompt == nullptr ? nullptr : objc::send<id()>(prompt, sel_registerName(property));
}

}  // namespace

// A finger at the centre of what the action names, through the same touch path
// as any other touch: whatever lies on top there receives it.
void Actions::perform(const std::string& action) const {
  id target = nullptr;
  if (action == "enable") target = promptButton(library_, "enableButton");
  if (action == "dismiss") target = promptButton(library_, "disableButton");
  if (action == "battery-icon") target = sim::statusBar::batteryView();
  if (action == "sheet-button") target = exported(library_, "lpmButton");
  const std::optional<CG::Point> centre = sim::uikit::screenCentre(target);
  bool possible = action == "suspend" || centre.has_value();
  sim::Process::current().record("tap", possible ? action : action + " (nothing to tap)");
  if (action == "suspend") sim::suspendApplication();
  else if (centre) sim::uikit::tapAt(*centre);
}

}  // namespace vantlesim
