#include "tools/vantle-sim/Scenario.hpp"

#include <algorithm>
#include <functional>
#include <cmath>
#include <regex>

#include "objc/objc.hpp"
#include "sim/springboard/Launch.hpp"
#include "tools/vantle-sim/Actions.hpp"
#include "tools/vantle-sim/Boot.hpp"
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

sim::battery::State parseBatteryState(const std::string& text) {
  if (text == "unplugged") return sim::battery::State::Unplugged;
  if (text == "charging") return sim::battery::State::Charging;
  if (text == "full") return sim::battery::State::Full;
  throw UsageError("--state takes unplugged, charging or full, got '" + shown(text) + "'");
}

std::filesystem::path defaultLibrary() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return self.parent_path() / "Vantle.so";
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

  sim::ProcessConfig config;
  config.executablePath = options.executablePath;
  config.device = options.device;
  config.lowPowerMode = options.lowPowerMode;
  if (options.root) {
    std::filesystem::create_directories(*options.root);
    config.root = *options.root;
  }
  sim::Process& process = bootDevice(config);
  if (preferences.xml) installPreferences(process.root(), *preferences.xml);

  // The walk starts where it starts, in the state asked for, with one line.
  std::vector<double> levels = walk(options.fromPercent, options.toPercent);
  sim::battery::setState(options.state);
  sim::battery::setLevel(static_cast<float>(levels.front() / 100.0));

  // What the scenario does when it sees an event; set up once the library is in.
  std::function<void(const sim::Event&)> react;
  printTimeline(process, stdout, [&react](const sim::Event& event) {
    if (react) react(event);
  });

  holdTimeline();
  process.record("battery", sim::battery::percentText(sim::battery::level()) + " " +
                                sim::battery::stateName(sim::battery::state()));
  loadVantleLibrary(library);
  releaseTimeline();
  Actions actions(library);
  sim::Clock& clock = process.clock();
  double walkEnd = kMinutesPerPercent * static_cast<double>(levels.size() - 1);

  // Taps begin a second after the prompt first shows, or after the walk.
  bool tapsScheduled = false;
  double lastAction = walkEnd;
  auto scheduleTaps = [&](double start) {
    if (tapsScheduled) return;
    tapsScheduled = true;
    double at = start;
    for (const std::string& tap : options.taps) {
      at += kTapGap;
      clock.schedule(at - clock.now(), [&actions, tap] { actions.perform(tap); });
    }
    lastAction = std::max(lastAction, at);
  };
  react = [&](const sim::Event& event) {
    if (event.kind == "post" && event.detail == "VantlePresented") {
      scheduleTaps(event.time);
      if (shots.enabled()) clock.schedule(kSettle, [&shots] { shots.take("prompt-shown"); });
    }
    if (event.kind == "present" && shots.enabled()) clock.schedule(kSettle, [&shots] { shots.take("sheet-shown"); });
  };

  sim::launchApplication();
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
  react = nullptr;
  if (shots.failure()) throw RunFailure(*shots.failure());
  recording.finish(clock);
}

}  // namespace vantlesim
