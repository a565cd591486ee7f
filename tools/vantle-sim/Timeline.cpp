#include "tools/vantle-sim/Timeline.hpp"

#include <string>

#include "sim/runtime/Observer.hpp"

namespace vantlesim {
namespace {

void recordInstall(SimInstallKind kind, Class cls, SEL sel, const char* types) {
  std::string side = class_isMetaClass(cls) ? "+" : "-";
  std::string detail = std::string(class_getName(cls)) + " " + side + sel_getName(sel);
  if (kind == SimInstallHook) {
    sim::Process::current().record("hook", detail);
  } else {
    sim::Process::current().record("add-method", detail + " " + (types != nullptr ? types : ""));
  }
}

}  // namespace

void printTimeline(sim::Process& process, std::FILE* out, std::function<void(const sim::Event&)> then) {
  process.events().setListener([out, then](const sim::Event& event) {
    std::fprintf(out, "%.3f  %s\n", event.time, event.line().c_str());
    std::fflush(out);
    if (then) then(event);
  });
  recordInstalls();
}

void recordInstalls() { sim_runtime_set_install_observer(&recordInstall); }

}  // namespace vantlesim
