#include "tools/vantle-sim/serve/Session.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "tools/vantle-sim/Architecture.hpp"
#include "tools/vantle-sim/BatteryStates.hpp"
#include "tools/vantle-sim/IosVersion.hpp"
#include "tools/vantle-sim/AtomicFile.hpp"
#include "tools/vantle-sim/Devices.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/PreferencesFile.hpp"
#include "tools/vantle-sim/UsageError.hpp"
#include "tools/vantle-sim/serve/Controls.hpp"
#include "tools/vantle-sim/serve/Json.hpp"
#include "tools/vantle-sim/serve/Limits.hpp"

namespace vantlesim::serve {
namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

const char* typeName(SettingType type) {
  switch (type) {
    case SettingType::Switch: return "switch";
    case SettingType::Choice: return "choice";
    case SettingType::Number: return "number";
    case SettingType::Colour: return "colour";
  }
  return "";
}

std::string tableJson() {
  std::string out = "[";
  for (const Setting& s : settingsTable()) {
    if (out.size() > 1) out += ",";
    out += "{\"key\":" + jsonString(s.key) + ",\"type\":\"" + typeName(s.type) +
           "\",\"default\":" + jsonString(s.defaultValue) + ",\"choices\":" + jsonStrings(s.choices) +
           ",\"low\":" + std::to_string(s.low) + ",\"high\":" + std::to_string(s.high) +
           ",\"label\":" + jsonString(s.label) + ",\"group\":" + jsonString(s.group) + ",\"footer\":" + jsonString(s.footer) +
           ",\"titles\":" + jsonStrings(s.titles) + "}";
  }
  return out + "]";
}

Reply bad(std::string message) { return {400, std::move(message)}; }

const char* stateName(int state) {
  static const char* const names[] = {"starting", "running", "stopped"};
  return names[state];
}

// Only a folder the device made for itself in the temporary folder is ever
// removed by the server, whatever the process says.
bool isDeviceFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  const std::filesystem::path normal = folder.lexically_normal();
  return !error && normal.is_absolute() && normal.parent_path() == temporary.lexically_normal() &&
         normal.filename().string().starts_with("vantle-device-") && normal.filename() != "..";
}

}  // namespace

Session::Session(boost::asio::io_context& loop, std::filesystem::path program, std::filesystem::path library,
                 std::filesystem::path folder)
    : program_(std::move(program)),
      library_(std::move(library)),
      folder_(std::move(folder)),
      startLimit_(loop),
      roomWait_(loop),
      link_(
          loop, [this](unsigned generation, Message message) { received(generation, std::move(message)); },
          [this](unsigned generation) { ended(generation); }) {
  device_ = parseDevice("iphone-12");
  for (const Setting& setting : settingsTable()) settings_[setting.key] = setting.defaultValue;
}

double Session::sessionTime() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
}

void Session::start(Done done) {
  writePreferences(settings_);
  launch(std::move(done));
}

void Session::writePreferences(const std::map<std::string, std::string>& settings) {
  Preferences preferences;
  for (const auto& [key, value] : settings) preferences.assignments.push_back(key + "=" + value);
  writeFileAtomically(folder_ / "preferences.plist", buildPreferences(preferences));
}

// The device in use is let go at once; the next starts when fewer than
// limits::kEndingDevices are still ending, so restarts in a burst never pile
// up processes (or their folders).
void Session::launch(Done done) {
  waiting_.push_back(std::move(done));
  link_.release();
  state_ = DeviceState::Starting;
  stopReason_.clear();
  forEachWatcher([](Watcher& w) { w.stateChanged(); });
  if (launchPending_) return;
  launchPending_ = true;
  spawnWhenRoom();
}

void Session::spawnWhenRoom() {
  if (link_.ending() >= limits::kEndingDevices) {
    roomWait_.expires_after(limits::kEndingCheck);
    roomWait_.async_wait([this](boost::system::error_code error) {
      if (!error) spawnWhenRoom();
    });
    return;
  }
  launchPending_ = false;
  spawn();
}

void Session::spawn() {
  std::vector<std::string> arguments = {"device",
                                        "--device",
                                        device_.name,
                                        "--library",
                                        library_.string(),
                                        "--prefs",
                                        (folder_ / "preferences.plist").string(),
                                        "--level",
                                        number(levelPercent_),
                                        "--state",
                                        batteryState_,
                                        "--lpm",
                                        lowPowerMode_ ? "on" : "off"};
  for (const std::string& argument : architectureArguments()) arguments.push_back(argument);
  for (const std::string& argument : iosVersionArguments()) arguments.push_back(argument);
  deviceStart_ = sessionTime();
  startedWith_ = settings_;
  failure_.clear();
  try {
    generation_ = link_.start(program_.string(), arguments);
  } catch (const std::exception& e) {
    link_.release();
    state_ = DeviceState::Stopped;
    stopReason_ = e.what();
    forEachWatcher([](Watcher& w) { w.stateChanged(); });
    return settle(*stopped());
  }
  state_ = DeviceState::Starting;
  stopReason_.clear();
  forEachWatcher([](Watcher& w) { w.stateChanged(); });
  startLimit_.expires_after(limits::kDeviceStartTimeout);
  startLimit_.async_wait([this, generation = generation_](boost::system::error_code error) {
    if (error || generation != generation_ || state_ != DeviceState::Starting) return;
    link_.release();
    failure_ = "the home screen did not start within " + std::to_string(limits::kDeviceStartTimeout.count()) + " s";
    ended(generation);
  });
}

void Session::settle(const Reply& reply) {
  std::vector<Done> owed;
  owed.swap(waiting_);
  for (const Done& done : owed) done(reply);
}

std::optional<Reply> Session::stopped() const {
  if (state_ != DeviceState::Stopped) return std::nullopt;
  return Reply{503, "the device is not running: " + stopReason_ + " (POST /restart starts it again)"};
}

void Session::received(unsigned generation, Message message) {
  // Every process's folder is removed once it ends, even one let go before it
  // said where its folder is.
  if (message.kind == MessageKind::Root) {
    if (isDeviceFolder(message.payload)) link_.setFolder(generation, message.payload);
    return;
  }
  // From a process that has been let go, or given up on.
  if (launchPending_ || generation != generation_ || state_ == DeviceState::Stopped) return;
  switch (message.kind) {
    case MessageKind::Root: break;
    case MessageKind::Ready:
      state_ = DeviceState::Running;
      forEachWatcher([](Watcher& w) { w.stateChanged(); });
      settle({});
      break;
    case MessageKind::Failed: failure_ = message.payload; break;
    case MessageKind::Event: {
      if (message.payload.size() < sizeof(double)) break;
      double time = 0;
      std::memcpy(&time, message.payload.data(), sizeof time);
      const std::string line = message.payload.substr(sizeof time);
      addLine(time, line);
      if (line == "low-power-mode on" || line == "low-power-mode off") {
        lowPowerMode_ = line == "low-power-mode on";
        forEachWatcher([](Watcher& w) { w.stateChanged(); });
      }
      break;
    }
    case MessageKind::Frame: {
      const PixelRect changed = screen_.apply(message.payload);
      if (!changed.empty()) forEachWatcher([&changed](Watcher& w) { w.screenChanged(changed); });
      break;
    }
  }
}

void Session::ended(unsigned generation) {
  if (launchPending_ || generation != generation_ || state_ == DeviceState::Stopped) return;
  addLine(sessionTime() - deviceStart_, "ended");
  state_ = DeviceState::Stopped;
  stopReason_ = failure_.empty() ? "the device process ended" : failure_;
  forEachWatcher([](Watcher& w) { w.stateChanged(); });
  settle(*stopped());
}

// Times in the session's timeline count from the start of the session.
void Session::addLine(double deviceTime, const std::string& line) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", deviceStart_ + deviceTime);
  timeline_.push_back(std::string(time) + "  " + line);
  if (timeline_.size() > limits::kTimelineLines) {
    timeline_.pop_front();
    ++linesLeftOut_;
  }
  const std::string json = "{\"type\":\"line\",\"text\":" + jsonString(timeline_.back()) + "}";
  forEachWatcher([&json](Watcher& w) { w.lineAdded(json); });
}

void Session::forEachWatcher(const std::function<void(Watcher&)>& tell) {
  std::erase_if(watchers_, [](const auto& w) { return w.expired(); });
  const auto current = watchers_;  // a watcher told may go away meanwhile
  for (const auto& weak : current)
    if (auto watcher = weak.lock()) tell(*watcher);
}

void Session::watch(const std::shared_ptr<Watcher>& watcher) { watchers_.push_back(watcher); }

void Session::unwatch(const Watcher* watcher) {
  std::erase_if(watchers_, [watcher](const auto& w) { return w.expired() || w.lock().get() == watcher; });
}

void Session::set(const std::string& form, Done done) {
  const auto pairs = parseForm(form);
  if (!pairs || pairs->empty()) return done(bad("malformed form: expected NAME=VALUE pairs joined by &"));
  // Checked first, applied after: a bad pair changes nothing.
  std::vector<std::string> commands;
  std::map<std::string, std::string> settings = settings_;
  std::optional<sim::DeviceModel> device;
  double level = levelPercent_;
  std::string state = batteryState_;
  std::optional<bool> lpm;
  for (const auto& [name, value] : *pairs) {
    if (name == "level") {
      const auto percent = parsePercent(value);
      if (!percent)
        return done(bad("level takes a percentage from 0 to 100 with up to two decimals, got '" + shown(value) + "'"));
      level = *percent;
      commands.push_back("level " + number(level));
    } else if (name == "battery") {
      if (!batteryStateNamed(value))
        return done(bad(std::string("battery takes ") + kBatteryStateNames + ", got '" + shown(value) + "'"));
      state = value;
      commands.push_back("state " + value);
    } else if (name == "lpm") {
      if (value != "on" && value != "off") return done(bad("lpm takes on or off, got '" + shown(value) + "'"));
      lpm = value == "on";
      commands.push_back("lpm " + value);
    } else if (name == "device") {
      try {
        device = parseDevice(value);
      } catch (const UsageError& e) {
        return done(bad(e.what()));
      }
    } else if (const Setting* setting = findSetting(name)) {
      const Checked checked = checkSetting(*setting, value);
      if (!checked.value) return done(bad(checked.error));
      settings[name] = *checked.value;
    } else {
      return done(bad("unknown key '" + shown(name) + "': use level, battery, lpm, device or a setting of the pane"));
    }
  }
  if (auto refused = stopped()) return done(*refused);
  const bool settingsChanged = settings != settings_;
  if (settingsChanged) {
    try {
      writePreferences(settings);
    } catch (const std::exception& e) {
      return done({500, std::string("the settings were not changed: ") + e.what()});
    }
    settings_ = std::move(settings);
    commands.insert(commands.begin(), "prefs");
  }
  levelPercent_ = level;
  batteryState_ = state;
  if (lpm) lowPowerMode_ = *lpm;
  bool taken = true;
  for (const std::string& command : commands) taken = link_.send(command) && taken;
  if (device && device->name != device_.name) {
    device_ = *device;
    addLine(sessionTime() - deviceStart_, "device " + device_.name);
    return launch(std::move(done));
  }
  forEachWatcher([](Watcher& w) { w.stateChanged(); });
  if (!taken) return done({503, "the device did not take the change; it is busy or ending"});
  done({});
}

Reply Session::touch(const std::string& form) {
  const auto pairs = parseForm(form);
  if (!pairs) return bad("malformed form: expected phase, x and y");
  auto field = [&](const char* name) -> std::string {
    auto found = pairs->find(name);
    return found == pairs->end() ? std::string() : found->second;
  };
  if (pairs->size() != 3) return bad("touch takes exactly phase, x and y");
  const std::string phase = field("phase");
  if (phase != "down" && phase != "up") return bad("phase takes down or up, got '" + shown(phase) + "'");
  double point[2];
  const char* names[2] = {"x", "y"};
  const double limits[2] = {device_.width, device_.height};
  for (int i = 0; i < 2; ++i) {
    const std::string text = field(names[i]);
    const std::optional<double> value = parseDecimal(text);
    if (!value || *value > limits[i])
      return bad(std::string(names[i]) + " takes a number of points from 0 to " + number(limits[i]) + ", got '" +
                 shown(text) + "'");
    point[i] = *value;
  }
  if (auto refused = stopped()) return *refused;
  if (!link_.send(phase + " " + number(point[0]) + " " + number(point[1])))
    return {503, "the device did not take the touch; it is busy or ending"};
  return {};
}

// A restart while the home screen is starting is answered by that start:
// concurrent restarts are one.
void Session::restart(Done done) {
  if (state_ == DeviceState::Starting) {
    waiting_.push_back(std::move(done));
    return;
  }
  addLine(sessionTime() - deviceStart_, "respring");
  launch(std::move(done));
}

std::string Session::stateJson() const {
  std::string settings = "{", pending = "[";
  for (const Setting& setting : settingsTable()) {
    const std::string& value = settings_.at(setting.key);
    settings += (settings.size() > 1 ? "," : "") + jsonString(setting.key) + ":" + jsonString(value);
    if (!setting.liveColour() && startedWith_.count(setting.key) && startedWith_.at(setting.key) != value)
      pending += (pending.size() > 1 ? "," : "") + jsonString(setting.key);
  }
  std::vector<std::string> devices;
  for (const sim::DeviceModel& known : knownDevices()) devices.push_back(known.name);
  return "{\"type\":\"state\",\"device\":" + jsonString(device_.name) + ",\"width\":" + number(device_.width) +
         ",\"height\":" + number(device_.height) + ",\"scale\":" + number(device_.scale) +
         ",\"level\":" + number(levelPercent_) + ",\"battery\":" + jsonString(batteryState_) +
         ",\"lpm\":" + (lowPowerMode_ ? "true" : "false") + ",\"settings\":" + settings + "}" +
         ",\"pending\":" + pending + "]" + ",\"devices\":" + jsonStrings(devices) + ",\"table\":" + tableJson() +
         ",\"generation\":" + std::to_string(generation_) +
         ",\"device_state\":\"" + stateName(static_cast<int>(state_)) + "\",\"stop_reason\":" + jsonString(stopReason_) + "}";
}

std::string Session::timelineText() const {
  std::string text;
  for (const std::string& line : timeline_) text += line + "\n";
  if (!text.empty()) text.pop_back();  // the reply adds the last newline
  return text;
}

std::string Session::timelineJson() const {
  return "{\"type\":\"lines\",\"lines\":" + jsonStrings({timeline_.begin(), timeline_.end()}) +
         ",\"left_out\":" + std::to_string(linesLeftOut_) + "}";
}

}  // namespace vantlesim::serve
