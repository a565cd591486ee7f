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

bool held = false;
std::string heldLines;
std::FILE* printed = stdout;

}  // namespace

void holdTimeline() { held = true; }

void releaseTimeline() {
  held = false;
  std::fputs(heldLines.c_str(), printed);
  std::fflush(printed);
  heldLines.clear();
}

void printTimeline(sim::Process& process, std::FILE* out, std::function<void(const sim::Event&)> then) {
  printed = out;
  process.events().setListener([out, then](const sim::Event& event) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f  ", event.time);
    std::string line = time + event.line() + "\n";
    if (held) {
      heldLines += line;
    } else {
      std::fputs(line.c_str(), out);
      std::fflush(out);
    }
    if (then) then(event);
  });
  recordInstalls();
}

void recordInstalls() { sim_runtime_set_install_observer(&recordInstall); }

}  // namespace vantlesim
