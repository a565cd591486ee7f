#include "tools/vantle-sim/Scenario.hpp"

#include <algorithm>
#include <functional>
#include <cmath>
#include <regex>

#include "objc/objc.hpp"
#include "tools/vantle-sim/Actions.hpp"
#include "tools/vantle-sim/BatteryStates.hpp"
#include "tools/vantle-sim/HomeScreen.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/Library.hpp"
#include "tools/vantle-sim/Recording.hpp"
#include "tools/vantle-sim/RunFailure.hpp"
#include "tools/vantle-sim/Screenshots.hpp"
#include "tools/vantle-sim/Timeline.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

constexpr double kMinutesPerPercent = 60.0;  // one percent per simulated minute
constexpr double kTapGap = 1.0;
constexpr double kSettle = 0.35;  // a slide lasts 0.3 s

// The levels of the walk: FROM, then one percent at a time toward TO, ending on TO.
std::vector<double> walk(double from, double to) {
  std::vector<double> levels{from};
  double step = to < from ? -1.0 : 1.0;
  double level = from;
  while (std::fabs(to - level) > 1.0 + 1e-9) {
    level += step;
    levels.push_back(std::round(level * 100) / 100);
  }
  if (to != from) levels.push_back(to);
  return levels;
}

void validate(const RunOptions& options) {
  for (const std::string& tap : options.taps)
    if (!isTapArgument(tap))
      throw UsageError("unknown --tap action '" + shown(tap) +
                       "': use enable, dismiss, battery-icon, sheet-button, suspend or X,Y in points");
  std::error_code error;
  if (options.root && std::filesystem::exists(*options.root, error) && !std::filesystem::is_directory(*options.root, error))
    throw UsageError("--root '" + shown(options.root->string()) + "' is not a folder");
}

void note(const std::string& text) { std::fprintf(stderr, "vantle-sim: note: %s\n", escapeControls(text).c_str()); }

}  // namespace

const std::vector<std::string>& tapActions() {
  static const std::vector<std::string> actions = {"enable", "dismiss", "battery-icon", "sheet-button", "suspend"};
  return actions;
}

std::pair<double, double> parseBatteryWalk(const std::string& text) {
  static const std::regex form(R"(([0-9]{1,3}(?:\.[0-9]{1,2})?):([0-9]{1,3}(?:\.[0-9]{1,2})?))");
  std::smatch m;
  if (!std::regex_match(text, m, form))
    throw UsageError("--battery takes FROM:TO in percent, such as 25:15 or 20.5:19.75, got '" + shown(text) + "'");
  double from = std::stod(m[1]);
  double to = std::stod(m[2]);
  if (from > 100 || to > 100) throw UsageError("--battery levels must lie from 0 to 100, got '" + shown(text) + "'");
  return {from, to};
}

void runScenario(const RunOptions& options) {
  validate(options);
  const std::filesystem::path library = libraryPath(options.library);
  Preferences wanted = options.preferences;
  if (options.root) wanted.existing = preferencesFile(*options.root);
  PreparedPreferences preferences = preparePreferences(wanted);
  Screenshots shots(options.shots);  // checks the folder can be written
  Recording recording(options.record);
  for (const std::string& text : preferences.notes) note(text);
  if (options.state == sim::battery::State::Full && options.fromPercent < 100)
    note("--state full below 100%: on a phone a full battery is at 100%");

  // The walk starts where it starts, in the state asked for, with one line.
  std::vector<double> levels = walk(options.fromPercent, options.toPercent);
  HomeScreenStart start;
  start.config.executablePath = options.executablePath;
  start.config.device = options.device;
  start.config.lowPowerMode = options.lowPowerMode;
  if (options.root) {
    std::filesystem::create_directories(*options.root);
    start.config.root = *options.root;
  }
  start.preferences = preferences.xml;
  start.state = options.state;
  start.levelPercent = levels.front();
  start.library = library;

  Actions actions(library);
  const double walkEnd = kMinutesPerPercent * static_cast<double>(levels.size() - 1);
  // Taps begin a second after the prompt first shows, or after the walk.
  bool tapsScheduled = false;
  double lastAction = walkEnd;
  auto scheduleTaps = [&](double begin) {
    if (tapsScheduled) return;
    tapsScheduled = true;
    sim::Clock& clock = sim::Process::current().clock();
    double at = begin;
    for (const std::string& tap : options.taps) {
      at += kTapGap;
      clock.schedule(at - clock.now(), [&actions, tap] { actions.perform(tap); });
    }
    lastAction = std::max(lastAction, at);
  };
  // What the scenario does when it sees an event, once the library is in.
  bool reacting = false;
  auto react = [&](const sim::Event& event) {
    if (!reacting) return;
    sim::Clock& clock = sim::Process::current().clock();
    if (event.kind == "post" && event.detail == "VantlePresented") {
      scheduleTaps(event.time);
      if (shots.enabled()) clock.schedule(kSettle, [&shots] { shots.take("prompt-shown"); });
    }
    if (event.kind == "present" && shots.enabled()) clock.schedule(kSettle, [&shots] { shots.take("sheet-shown"); });
  };

  HomeScreenSteps steps;
  steps.batterySet = [&react](sim::Process& process) {
    printTimeline(process, stdout, react);
    holdTimeline();
    process.record("battery", sim::battery::percentText(sim::battery::level()) + " " +
                                  sim::battery::stateName(sim::battery::state()));
  };
  steps.libraryLoaded = [&reacting](sim::Process&) {
    releaseTimeline();
    reacting = true;
  };
  sim::Process& process = startHomeScreen(start, steps);
  sim::Clock& clock = process.clock();
  recording.start(clock);
  for (size_t i = 1; i < levels.size(); ++i) {
    double level = levels[i];
    clock.schedule(kMinutesPerPercent * static_cast<double>(i),
                   [level] { sim::battery::setLevel(static_cast<float>(level / 100.0)); });
  }

  // Runs until the walk is over, the taps are made and everything has settled.
  const double limit = walkEnd + kTapGap * static_cast<double>(options.taps.size()) + 60.0;
  while (clock.now() < limit && !shots.failure()) {
    if (!tapsScheduled && clock.now() >= walkEnd) scheduleTaps(walkEnd);
    if (tapsScheduled && clock.now() >= lastAction + 1.0 && clock.pendingCount() == 0) break;
    recording.advance(clock, 0.05);
  }
  if (shots.enabled()) shots.take("end");
  reacting = false;
  if (shots.failure()) throw RunFailure(*shots.failure());
  recording.finish(clock);
}

}  // namespace vantlesim
