#include "tools/vantle-sim/Actions.hpp"

#include <algorithm>
#include <cstdio>
#include <regex>

#include "objc/objc.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/uikit/Touch.hpp"
#include "tools/vantle-sim/Scenario.hpp"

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

// Where a named action puts the finger: the centre of what it names, as shown.
std::optional<CG::Point> placeOf(const std::filesystem::path& library, const std::string& action) {
  id target = nullptr;
  if (action == "enable") target = promptButton(library, "enableButton");
  if (action == "dismiss") target = promptButton(library, "disableButton");
  if (action == "battery-icon") target = sim::statusBar::batteryView();
  // The sheet on the screen: a tap on the icon while one shows builds another
  // (the library's lpmButton) that is never presented.
  if (action == "sheet-button") target = sim::uikit::presentedButton();
  return sim::uikit::screenCentre(target);
}

std::string pointText(CG::Point point) {
  char text[64];
  std::snprintf(text, sizeof text, "%g,%g", point.x, point.y);
  return text;
}

}  // namespace

std::optional<CG::Point> tapPoint(const std::string& text) {
  static const std::regex form(R"(([0-9]{1,5}(?:\.[0-9]{1,3})?),([0-9]{1,5}(?:\.[0-9]{1,3})?))");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  return CG::Point{std::stod(m[1]), std::stod(m[2])};
}

bool isTapArgument(const std::string& text) {
  return std::find(tapActions().begin(), tapActions().end(), text) != tapActions().end() || tapPoint(text);
}

// A finger at a point, through the same touch path as any other touch: whatever
// lies on top there receives it.
void Actions::perform(const std::string& action) const {
  sim::Process& process = sim::Process::current();
  if (action == "suspend") {
    process.record("tap", action);
    sim::suspendApplication();
    return;
  }
  const std::optional<CG::Point> point = tapPoint(action);
  const std::optional<CG::Point> at = point ? point : placeOf(library_, action);
  const std::string shown = point ? pointText(*point) : action;
  // A named thing that is not there, or a point off the screen or where no
  // window takes touches, has nothing to tap.
  const bool possible = point ? sim::uikit::hitTestScreen(*point) != nullptr : at.has_value();
  process.record("tap", possible ? shown : shown + " (nothing to tap)");
  if (possible) sim::uikit::tapAt(*at);
}

}  // namespace vantlesim
