#include "tools/vantle-sim/serve/Session.hpp"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tools/vantle-sim/Architecture.hpp"
#include "tools/vantle-sim/Devices.hpp"
#include "tools/vantle-sim/Settings.hpp"
#include "tools/vantle-sim/UsageError.hpp"
#include "tools/vantle-sim/serve/Controls.hpp"
#include "tools/vantle-sim/serve/Json.hpp"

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
           ",\"low\":" + std::to_string(s.low) + ",\"high\":" + std::to_string(s.high) + "}";
  }
  return out + "]";
}

Reply bad(std::string message) { return {400, std::move(message)}; }

}  // namespace

Session::Session(boost::asio::io_context& loop, std::filesystem::path program, std::filesystem::path library,
                 std::filesystem::path folder)
    : loop_(loop),
      program_(std::move(program)),
      library_(std::move(library)),
      folder_(std::move(folder)),
      link_(
          [this](unsigned generation, Message message) {
            boost::asio::post(loop_, [this, generation, message = std::move(message)]() mutable {
              received(generation, std::move(message));
            });
          },
          [this](unsigned generation) {
            boost::asio::post(loop_, [this, generation] {
              if (generation == generation_) addLine(sessionTime() - deviceStart_, "ended");
            });
          }) {
  device_ = parseDevice("iphone-12");
  for (const Setting& setting : settingsTable()) settings_[setting.key] = setting.defaultValue;
}

Session::~Session() { link_.stop(); }

double Session::sessionTime() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
}

void Session::start() {
  writePreferences();
  launch();
}

void Session::writePreferences() {
  Preferences preferences;
  for (const auto& [key, value] : settings_) preferences.assignments.push_back(key + "=" + value);
  const std::string xml = buildPreferences(preferences);
  const std::filesystem::path file = folder_ / "preferences.plist";
  const std::filesystem::path temporary = folder_ / "preferences.plist.new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << xml;
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, file);
}

void Session::launch() {
  char scale[16];
  std::snprintf(scale, sizeof scale, "%g", device_.scale);
  const std::string model = device_.name;
  std::vector<std::string> arguments = {"device",
                                        "--device",
                                        model,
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
  deviceStart_ = sessionTime();
  startedWith_ = settings_;
  generation_ = link_.start(program_.string(), arguments);
  broadcast(stateJson());
}

void Session::received(unsigned generation, Message message) {
  if (generation != generation_) return;  // from a process that has ended
  if (message.kind == MessageKind::Event && message.payload.size() >= sizeof(double)) {
    double time = 0;
    std::memcpy(&time, message.payload.data(), sizeof time);
    const std::string line = message.payload.substr(sizeof time);
    if (line == "low-power-mode on" || line == "low-power-mode off") {
      lowPowerMode_ = line == "low-power-mode on";
      addLine(time, line);
      broadcast(stateJson());
      return;
    }
    addLine(time, line);
  } else if (message.kind == MessageKind::Frame) {
    const PixelRect changed = screen_.apply(message.payload);
    if (changed.empty()) return;
    for (const auto& weak : watchers_)
      if (auto watcher = weak.lock()) watcher->screenChanged(changed);
  }
}

// Times in the session's timeline count from the start of the session.
void Session::addLine(double deviceTime, const std::string& line) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", deviceStart_ + deviceTime);
  timeline_.push_back(std::string(time) + "  " + line);
  broadcast("{\"type\":\"line\",\"text\":" + jsonString(timeline_.back()) + "}");
}

void Session::broadcast(const std::string& json) {
  watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(), [](const auto& w) { return w.expired(); }),
                  watchers_.end());
  for (const auto& weak : watchers_)
    if (auto watcher = weak.lock()) watcher->sendText(json);
}

void Session::watch(const std::shared_ptr<Watcher>& watcher) {
  watchers_.push_back(watcher);
  watcher->sendText(stateJson());
  watcher->sendText(timelineJson());
  watcher->screenChanged(screen_.whole());
}

void Session::unwatch(const Watcher* watcher) {
  watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(),
                                 [watcher](const auto& w) { return w.expired() || w.lock().get() == watcher; }),
                  watchers_.end());
}

Reply Session::set(const std::string& form) {
  const auto pairs = parseForm(form);
  if (!pairs || pairs->empty()) return bad("malformed form: expected NAME=VALUE pairs joined by &");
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
      if (!percent) return bad("level takes a percentage from 0 to 100 with up to two decimals, got '" + value + "'");
      level = *percent;
      commands.push_back("level " + number(level));
    } else if (name == "battery") {
      if (value != "unplugged" && value != "charging" && value != "full")
        return bad("battery takes unplugged, charging or full, got '" + value + "'");
      state = value;
      commands.push_back("state " + value);
    } else if (name == "lpm") {
      if (value != "on" && value != "off") return bad("lpm takes on or off, got '" + value + "'");
      lpm = value == "on";
      commands.push_back("lpm " + value);
    } else if (name == "device") {
      try {
        device = parseDevice(value);
      } catch (const UsageError& e) {
        return bad(e.what());
      }
    } else if (const Setting* setting = findSetting(name)) {
      const Checked checked = checkSetting(*setting, value);
      if (!checked.value) return bad(checked.error);
      settings[name] = *checked.value;
    } else {
      return bad("unknown key '" + name + "': use level, battery, lpm, device or a setting of the pane");
    }
  }
  levelPercent_ = level;
  batteryState_ = state;
  if (lpm) lowPowerMode_ = *lpm;
  const bool settingsChanged = settings != settings_;
  settings_ = std::move(settings);
  try {
    if (settingsChanged) {
      writePreferences();
      link_.send("prefs");
    }
    for (const std::string& command : commands) link_.send(command);
    if (device && device->name != device_.name) {
      device_ = *device;
      addLine(sessionTime() - deviceStart_, "device " + device_.name);
      launch();
    }
  } catch (const std::exception& e) {
    broadcast(stateJson());
    return {500, e.what()};
  }
  broadcast(stateJson());
  return {};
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
  if (phase != "down" && phase != "up") return bad("phase takes down or up, got '" + phase + "'");
  double point[2];
  const char* names[2] = {"x", "y"};
  const double limits[2] = {device_.width, device_.height};
  for (int i = 0; i < 2; ++i) {
    const std::string text = field(names[i]);
    char* end = nullptr;
    point[i] = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(point[i]) || point[i] < 0 ||
        point[i] > limits[i])
      return bad(std::string(names[i]) + " takes a number of points from 0 to " + number(limits[i]) + ", got '" +
                 text + "'");
  }
  link_.send(phase + " " + number(point[0]) + " " + number(point[1]));
  return {};
}

Reply Session::restart() {
  addLine(sessionTime() - deviceStart_, "respring");
  try {
    launch();
  } catch (const std::exception& e) {
    return {500, e.what()};
  }
  return {};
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
         ",\"generation\":" + std::to_string(generation_) + "}";
}

std::string Session::timelineText() const {
  std::string text;
  for (const std::string& line : timeline_) text += line + "\n";
  if (!text.empty()) text.pop_back();  // the reply adds the last newline
  return text;
}

std::string Session::timelineJson() const {
  return "{\"type\":\"lines\",\"lines\":" + jsonStrings(timeline_) + "}";
}

}  // namespace vantlesim::serve
