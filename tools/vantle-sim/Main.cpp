// vantle-sim: a simulated home screen that loads the library, walks the battery
// down, and shows what the library does, as a timeline and as screenshots.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

#include "tools/vantle-sim/Architecture.hpp"
#include "tools/vantle-sim/CommandLine.hpp"
#include "tools/vantle-sim/Devices.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/Gallery.hpp"
#include "tools/vantle-sim/GuestFaults.hpp"
#include "tools/vantle-sim/IosVersion.hpp"
#include "tools/vantle-sim/PreferenceKeys.hpp"
#include "tools/vantle-sim/RunFailure.hpp"
#include "tools/vantle-sim/Scenario.hpp"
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

  RunOptions run;
  std::string device = "iphone-12", battery = "25:15", state = "unplugged", lpm = "off";
  std::string library = defaultLibrary().string(), prefsFile, root, shots, record;
  CLI::App* runCommand = app.add_subcommand("run", "Run one scenario and print its timeline (the default).");
  runCommand->add_option("--device", device, "A device name (see below) or WIDTHxHEIGHT@SCALE")->capture_default_str();
  runCommand->add_option("--prefs", prefsFile, std::string("A property list installed as ") + vantle::preferences::kDomain);
  runCommand->add_option("--set", run.preferences.assignments,
                         "KEY=VALUE, one preference over --prefs (or over the --root device's own); repeatable");
  runCommand->add_option("--process", run.executablePath, "The executable path of the simulated process")
      ->capture_default_str();
  runCommand->add_option("--battery", battery, "FROM:TO percent, one percent per simulated minute")->capture_default_str();
  runCommand->add_option("--state", state, "unplugged, charging or full")->capture_default_str();
  runCommand->add_option("--lpm", lpm, "Low Power Mode at boot: on or off")->capture_default_str();
  runCommand->add_option("--tap", run.taps,
                         "enable, dismiss, battery-icon, sheet-button, suspend or X,Y (a point on the screen, in "
                         "points); repeatable, 1 s apart after the prompt first shows");
  runCommand->add_option("--shots", shots, "Write a PNG at each notable moment into this folder");
  runCommand->add_option("--record", record, "Write the run as an animated WebP to this file");
  runCommand->add_option("--root", root,
                         "The device file-system root (default: a fresh temporary folder); its own preferences "
                         "are kept unless --prefs or --set is given");
  runCommand->add_option("--library", library, "The library to load")->capture_default_str();
  addArchitectureOption(*runCommand);
  addIosVersionOption(*runCommand);
  std::string devices = "Devices:";
  for (const auto& known : knownDevices()) {
    char line[96];
    std::snprintf(line, sizeof line, "\n  %-18s %gx%g@%g", known.name.c_str(), known.width, known.height, known.scale);
    devices += line;
  }
  devices += "\n  or " + customDeviceRule() + "\n\n" + preferenceKeysHelp();
  runCommand->footer(devices);

  std::string galleryOut;
  CLI::App* galleryCommand = app.add_subcommand("gallery", "Render a contact sheet of every device, style and look.");
  galleryCommand->add_option("--out", galleryOut, "The PNG to write")->required();
  galleryCommand->add_option("--library", library, "The library to load")->capture_default_str();
  addArchitectureOption(*galleryCommand);
  addIosVersionOption(*galleryCommand);

  TileOptions tile;
  std::string tileOut;
  CLI::App* tileCommand = app.add_subcommand("tile", "Render one gallery tile (used by gallery).");
  tileCommand->group("");
  tileCommand->add_option("--device", device)->required();
  tileCommand->add_option("--style", tile.style)->required()->check(CLI::IsMember({"banner", "capsule"}));
  tileCommand->add_option("--look", tile.look)->required()->check(CLI::IsMember({"light", "dark", "custom"}));
  tileCommand->add_option("--out", tileOut)->required();
  tileCommand->add_option("--library", library);
  addArchitectureOption(*tileCommand);
  addIosVersionOption(*tileCommand);

  serve::ServeCommands serveCommands(app);

  std::vector<std::string> arguments = withDefaultCommand(argc, argv, "run");
  try {
    checkSingleValues(app, arguments);
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend() - 1);
    app.parse(reversed);
    checkNotEmpty(*runCommand, {"--prefs", "--shots", "--record", "--root", "--library", "--process"});
    checkNotEmpty(*galleryCommand, {"--out", "--library"});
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
    if (*galleryCommand) {
      renderGallery(galleryOut, library);
      return 0;
    }
    if (*tileCommand) {
      tile.device = parseDevice(device);
      tile.out = tileOut;
      tile.library = library;
      renderTile(tile);
      return 0;
    }
    run.device = parseDevice(device);
    std::tie(run.fromPercent, run.toPercent) = parseBatteryWalk(battery);
    run.state = parseBatteryState(state);
    if (lpm != "on" && lpm != "off") throw UsageError("--lpm takes on or off, got '" + shown(lpm) + "'");
    run.lowPowerMode = lpm == "on";
    if (!prefsFile.empty()) run.preferences.file = prefsFile;
    if (!shots.empty()) run.shots = shots;
    if (!record.empty()) run.record = record;
    if (!root.empty()) run.root = root;
    run.library = library;
    runScenario(run);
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
