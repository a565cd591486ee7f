#include "tools/vantle-sim/Timeline.hpp"

#include <signal.h>

#include <cerrno>
#include <string>

#include "sim/runtime/Observer.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/TempCleanup.hpp"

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

// A reader that went away (`run | head -1`) ends the run as SIGPIPE would, once
// what the run made is removed.
void print(const std::string& lines) {
  if (std::fputs(lines.c_str(), printed) >= 0 && std::fflush(printed) == 0) return;
  if (errno == EPIPE) cleanup::stopAsBy(SIGPIPE);
}

}  // namespace

void holdTimeline() { held = true; }

void releaseTimeline() {
  held = false;
  print(heldLines);
  heldLines.clear();
}

void printTimeline(sim::Process& process, std::FILE* out, std::function<void(const sim::Event&)> then) {
  printed = out;
  process.events().setListener([then](const sim::Event& event) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f  ", event.time);
    // Control characters written out: a file name holding a newline stays on its line.
    std::string line = time + escapeControls(event.line()) + "\n";
    if (held) {
      heldLines += line;
    } else {
      print(line);
    }
    if (then) then(event);
  });
  recordInstalls();
}

void recordInstalls() { sim_runtime_set_install_observer(&recordInstall); }

}  // namespace vantlesim
