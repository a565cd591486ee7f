#include "tools/vantle-sim/serve/Serve.hpp"

#include <signal.h>

#include <boost/asio/io_context.hpp>

#include <cstdio>
#include <filesystem>

#include "tools/vantle-sim/Architecture.hpp"
#include "tools/vantle-sim/BatteryStates.hpp"
#include "tools/vantle-sim/IosVersion.hpp"
#include "tools/vantle-sim/Devices.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/Library.hpp"
#include "tools/vantle-sim/TempCleanup.hpp"
#include "tools/vantle-sim/UsageError.hpp"
#include "tools/vantle-sim/serve/Controls.hpp"
#include "tools/vantle-sim/serve/DeviceProcess.hpp"
#include "tools/vantle-sim/serve/Session.hpp"
#include "tools/vantle-sim/serve/WebServer.hpp"

namespace vantlesim::serve {
namespace {

// A folder of the session's own for the preferences file, removed at the end,
// or by the signal handling when a signal ends the server.
class SessionFolder {
 public:
  SessionFolder() : path_(cleanup::makeTemporaryFolder("vantle-serve")) {}
  ~SessionFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    cleanup::forgetPath(path_);
  }
  SessionFolder(const SessionFolder&) = delete;
  SessionFolder& operator=(const SessionFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::filesystem::path self() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

// 0 to 65535 in plain decimal digits.
unsigned short parsePort(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stoul(text) > 65535)
    throw UsageError("--port takes a decimal number from 0 to 65535, got '" + shown(text) + "'");
  return static_cast<unsigned short>(std::stoul(text));
}

// Ends only by a signal (TempCleanup.hpp), which removes the session's folders
// and ends the device processes.
int serve(unsigned short port, const std::filesystem::path& given) {
  const std::filesystem::path library = libraryPath(given);
  // A page or a device that goes away must not end the server.
  ::signal(SIGPIPE, SIG_IGN);
  SessionFolder folder;
  boost::asio::io_context loop;
  Session session(loop, self(), library, folder.path());
  std::optional<WebServer> server;
  try {
    server.emplace(loop, session, port);
  } catch (const boost::system::system_error& e) {
    throw UsageError("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + e.code().message());
  }
  // The library is loaded, and checked, before the server says it serves.
  std::optional<Reply> started;
  session.start([&started](const Reply& reply) { started = reply; });
  while (!started && loop.run_one() > 0) {
  }
  if (!started || started->status != 200) throw UsageError(session.stopReason());
  server->start();
  std::printf("vantle-sim: serving http://127.0.0.1:%u/ (Ctrl-C ends)\n", server->port());
  std::fflush(stdout);
  loop.run();
  return 0;
}

}  // namespace

ServeCommands::ServeCommands(CLI::App& app) {
  library_ = defaultLibrary().string();
  serve_ = app.add_subcommand("serve", "Serve the simulated phone as a live web page on 127.0.0.1.");
  serve_->add_option("--port", port_, "The port on 127.0.0.1, in decimal; 0 picks a free one")->capture_default_str();
  serve_->add_option("--library", library_, "The library to load")->capture_default_str();
  addArchitectureOption(*serve_);
  addIosVersionOption(*serve_);

  device_ = app.add_subcommand("device", "Run the phone behind serve (used by serve).");
  device_->group("");
  device_->add_option("--device", deviceName_)->required();
  device_->add_option("--library", library_)->required();
  addArchitectureOption(*device_);
  addIosVersionOption(*device_);
  device_->add_option("--prefs", prefs_)->required();
  device_->add_option("--level", level_);
  device_->add_option("--state", state_);
  device_->add_option("--lpm", lpm_);
}

std::optional<int> ServeCommands::run() {
  if (*serve_) return serve(parsePort(port_), library_);
  if (!*device_) return std::nullopt;
  DeviceOptions options;
  options.device = parseDevice(deviceName_);
  options.library = library_;
  options.preferences = prefs_;
  const auto level = parsePercent(level_);
  if (!level) throw UsageError("--level takes a percentage from 0 to 100, got '" + shown(level_) + "'");
  options.levelPercent = *level;
  options.state = parseBatteryState(state_);
  options.lowPowerMode = lpm_ == "on";
  return runDevice(options);
}

}  // namespace vantlesim::serve
