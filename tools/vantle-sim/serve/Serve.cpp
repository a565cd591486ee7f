#include "tools/vantle-sim/serve/Serve.hpp"

#include <signal.h>
#include <stdlib.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <cstdio>
#include <filesystem>

#include "tools/vantle-sim/Architecture.hpp"
#include "tools/vantle-sim/Devices.hpp"
#include "tools/vantle-sim/Scenario.hpp"
#include "tools/vantle-sim/UsageError.hpp"
#include "tools/vantle-sim/serve/Controls.hpp"
#include "tools/vantle-sim/serve/DeviceProcess.hpp"
#include "tools/vantle-sim/serve/Session.hpp"
#include "tools/vantle-sim/serve/WebServer.hpp"

namespace vantlesim::serve {
namespace {

// A folder of the session's own for the preferences file, removed at the end.
class SessionFolder {
 public:
  SessionFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantle-serve-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw UsageError("cannot make a session folder in the temporary folder");
    path_ = pattern;
  }
  ~SessionFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::filesystem::path self() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

int serve(unsigned short port, const std::filesystem::path& library) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(library, error))
    throw UsageError("cannot load library '" + library.string() + "': no such file");
  // A page or a device that goes away must not end the server.
  ::signal(SIGPIPE, SIG_IGN);
  SessionFolder folder;
  boost::asio::io_context loop;
  Session session(loop, self(), std::filesystem::absolute(library), folder.path());
  std::optional<WebServer> server;
  try {
    server.emplace(loop, session, port);
  } catch (const boost::system::system_error& e) {
    throw UsageError("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + e.code().message());
  }
  session.start();
  server->start();
  std::printf("vantle-sim: serving http://127.0.0.1:%u/ (Ctrl-C ends)\n", server->port());
  std::fflush(stdout);
  boost::asio::signal_set stop(loop, SIGINT, SIGTERM);
  stop.async_wait([&loop](const boost::system::error_code&, int) { loop.stop(); });
  loop.run();
  return 0;
}

}  // namespace

ServeCommands::ServeCommands(CLI::App& app) {
  library_ = defaultLibrary().string();
  serve_ = app.add_subcommand("serve", "Serve the simulated phone as a live web page on 127.0.0.1.");
  serve_->add_option("--port", port_, "The port on 127.0.0.1; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  serve_->add_option("--library", library_, "The library to load")->capture_default_str();
  addArchitectureOption(*serve_);

  device_ = app.add_subcommand("device", "Run the phone behind serve (used by serve).");
  device_->group("");
  device_->add_option("--device", deviceName_)->required();
  device_->add_option("--library", library_)->required();
  addArchitectureOption(*device_);
  device_->add_option("--prefs", prefs_)->required();
  device_->add_option("--level", level_);
  device_->add_option("--state", state_);
  device_->add_option("--lpm", lpm_);
}

std::optional<int> ServeCommands::run() {
  if (*serve_) return serve(static_cast<unsigned short>(port_), library_);
  if (!*device_) return std::nullopt;
  DeviceOptions options;
  options.device = parseDevice(deviceName_);
  options.library = library_;
  options.preferences = prefs_;
  const auto level = parsePercent(level_);
  if (!level) throw UsageError("--level takes a percentage from 0 to 100, got '" + level_ + "'");
  options.levelPercent = *level;
  options.state = parseBatteryState(state_);
  options.lowPowerMode = lpm_ == "on";
  return runDevice(options);
}

}  // namespace vantlesim::serve
