// vantle-sim: a simulated home screen that loads the library, walks the battery
// down, and shows what the library does, as a timeline and as screenshots. This
// file only chooses the command; each command is a file of its own.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

#include "tools/vantle-sim/CommandLine.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/GalleryCommands.hpp"
#include "tools/vantle-sim/GuestFaults.hpp"
#include "tools/vantle-sim/RunCommand.hpp"
#include "tools/vantle-sim/RunFailure.hpp"
#include "tools/vantle-sim/TempCleanup.hpp"
#include "tools/vantle-sim/UsageError.hpp"
#include "tools/vantle-sim/serve/Serve.hpp"

namespace {

constexpr int kBadInput = 2;

int fail(const std::string& message) {
  std::fprintf(stderr, "vantle-sim: %s\n", vantlesim::escapeControls(message).c_str());
  return kBadInput;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantlesim;
  cleanup::install();
  reportGuestFaults();
  CLI::App app{"A simulated home screen that loads the library and shows its low-battery prompt.", "vantle-sim"};
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", std::string("vantle-sim ") + VANTLE_VERSION);
  RunCommand runCommand(app);
  GalleryCommands galleryCommands(app);
  serve::ServeCommands serveCommands(app);

  std::vector<std::string> arguments = withDefaultCommand(argc, argv, "run");
  try {
    checkSingleValues(app, arguments);
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend() - 1);
    app.parse(reversed);
    runCommand.checkGiven();
    galleryCommands.checkGiven();
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  } catch (const UsageError& e) {
    return fail(e.what());
  }

  try {
    if (std::optional<int> status = serveCommands.run()) return *status;
    if (std::optional<int> status = galleryCommands.run()) return *status;
    runCommand.run();
    return 0;
  } catch (const UsageError& e) {
    return fail(e.what());
  } catch (const RunFailure& e) {
    std::fprintf(stderr, "vantle-sim: %s\n", escapeControls(e.what()).c_str());
    return kRunFailed;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
