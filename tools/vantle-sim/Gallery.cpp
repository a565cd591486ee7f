#include "tools/vantle-sim/Gallery.hpp"

#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "sim/render/Screen.hpp"
#include "sim/render/Text.hpp"
#include "sim/uikit/Battery.hpp"
#include "tools/vantle-sim/Architecture.hpp"
#include "tools/vantle-sim/IosVersion.hpp"
#include "tools/vantle-sim/Devices.hpp"
#include "tools/vantle-sim/HomeScreen.hpp"
#include "tools/vantle-sim/Library.hpp"
#include "tools/vantle-sim/OutputPath.hpp"
#include "tools/vantle-sim/PngFile.hpp"
#include "tools/vantle-sim/PreferencesFile.hpp"
#include "tools/vantle-sim/TempCleanup.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {
namespace {

constexpr double kTileHeight = 190;  // points of the screen's top shown per tile
constexpr double kGap = 24;
constexpr double kRowLabelWidth = 190;
constexpr double kHeaderHeight = 56;

const char* const kStyles[] = {"banner", "capsule"};
const char* const kLooks[] = {"light", "dark", "custom"};

std::vector<std::string> lookPreferences(const std::string& style, const std::string& look) {
  std::vector<std::string> set = {"toggleVantle=YES", "alertPercentage=20",
                                   std::string("vantleInterfaceStyle=") + (style == "capsule" ? "1" : "0")};
  if (look == "dark") set.push_back("vantleInterfaceAppearance=vantleDark");
  if (look == "custom") {
    for (const char* colour : {"toggleColourScheme=YES", "vantleInterfaceAppearance=vantleDark",
                               "backgroundChroma=1E1B4B", "fontChroma=EEF2FF", "iconChroma=FFFFFF",
                               "disableChroma=F43F5E", "enableChroma=10B981", "bodyChroma=EEF2FF",
                               "pinChroma=EEF2FF", "containerChroma=312E81"})
      set.push_back(colour);
  }
  return set;
}

using Surface = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;

// "gallery: tile 12 of 54" on one line that keeps being rewritten, when stderr is
// a terminal; nothing otherwise, so logs and scripts see only errors.
class Progress {
 public:
  explicit Progress(std::size_t total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
  void step() {
    if (shown_) std::fprintf(stderr, "\rgallery: tile %zu of %zu", ++done_, total_);
  }
  void finish() {
    if (shown_) std::fprintf(stderr, "\rgallery: %zu tiles rendered, laying them out\n", total_);
  }

 private:
  std::size_t total_, done_ = 0;
  bool shown_;
};

void label(cairo_t* cr, const std::string& text, double x, double y, double width, double height, bool bold,
           sim::render::Alignment alignment) {
  sim::render::draw(cr, text, sim::render::Font{bold ? 17.0 : 15.0, bold}, sim::render::Rect{x, y, width, height},
                    sim::render::Rgba{0.93, 0.94, 0.97, 1}, alignment);
}

}  // namespace

void renderTile(const TileOptions& options) {
  Preferences preferences;
  preferences.assignments = lookPreferences(options.style, options.look);
  HomeScreenStart start;
  start.config.device = options.device;
  start.preferences = buildPreferences(preferences);
  start.state = sim::battery::State::Unplugged;
  start.levelPercent = 21;
  start.library = options.library;
  sim::Process& process = startHomeScreen(start);
  process.clock().advance(1.0);
  sim::battery::setLevel(0.20f);
  process.clock().advance(1.0);

  Surface screen(sim::render::renderScreenSurface(), &cairo_surface_destroy);
  if (!screen || cairo_surface_status(screen.get()) != CAIRO_STATUS_SUCCESS) throw UsageError("cannot render the screen");
  double scale = options.device.scale;
  int width = static_cast<int>(options.device.width * scale);
  int height = static_cast<int>(kTileHeight * scale);
  Surface tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(tile.get());
  cairo_set_source_surface(cr, screen.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  try {
    writePng(tile.get(), options.out);
  } catch (const std::runtime_error& e) {
    throw UsageError(e.what());
  }
}

void renderGallery(const std::filesystem::path& out, const std::filesystem::path& given) {
  const std::filesystem::path library = libraryPath(given);
  const std::filesystem::path target = resolveOutputFile(out, "--out");
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path work = cleanup::makeTemporaryFolder("vantle-gallery");

  const auto& devices = knownDevices();
  double columnWidth = 0;
  for (const auto& device : devices) columnWidth = std::max(columnWidth, device.width);
  const double columns = 6;
  double pageWidth = kRowLabelWidth + columns * (columnWidth + kGap) + kGap;
  double pageHeight = kHeaderHeight + static_cast<double>(devices.size()) * (kTileHeight + kGap) + kGap;

  Surface page(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pageWidth), static_cast<int>(pageHeight)),
               &cairo_surface_destroy);
  cairo_t* cr = cairo_create(page.get());
  cairo_set_source_rgb(cr, 0.07, 0.08, 0.10);
  cairo_paint(cr);

  int column = 0;
  for (const char* style : kStyles)
    for (const char* look : kLooks) {
      double x = kRowLabelWidth + kGap + column * (columnWidth + kGap);
      label(cr, std::string(style) + " · " + look, x, 12, columnWidth, 32, true, sim::render::Alignment::center);
      ++column;
    }

  int row = 0;
  bool failed = false;
  Progress progress(devices.size() * std::size(kStyles) * std::size(kLooks));
  for (const auto& device : devices) {
    double y = kHeaderHeight + row * (kTileHeight + kGap);
    char size[64];
    std::snprintf(size, sizeof size, "%gx%g @%gx", device.width, device.height, device.scale);
    label(cr, device.name, kGap, y + kTileHeight / 2 - 22, kRowLabelWidth - kGap, 22, true, sim::render::Alignment::left);
    label(cr, size, kGap, y + kTileHeight / 2 + 2, kRowLabelWidth - kGap, 22, false, sim::render::Alignment::left);
    column = 0;
    for (const char* style : kStyles)
      for (const char* look : kLooks) {
        std::filesystem::path tile = work / (device.name + "-" + style + "-" + look + ".png");
        progress.step();
        std::vector<std::string> arguments = {self.string(), "tile", "--device", device.name, "--style", style,
                                              "--look", look, "--out", tile.string(), "--library", library.string()};
        for (const std::string& argument : architectureArguments()) arguments.push_back(argument);
        for (const std::string& argument : iosVersionArguments()) arguments.push_back(argument);
        bool ok = cleanup::runChild(arguments);
        Surface image(ok ? cairo_image_surface_create_from_png(tile.c_str()) : nullptr, &cairo_surface_destroy);
        if (!image || cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
          failed = true;
          continue;
        }
        double x = kRowLabelWidth + kGap + column * (columnWidth + kGap) + (columnWidth - device.width) / 2;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, device.width, kTileHeight);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1 / device.scale, 1 / device.scale);
        cairo_set_source_surface(cr, image.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
        ++column;
      }
    ++row;
  }
  cairo_destroy(cr);
  progress.finish();
  std::filesystem::remove_all(work, error);
  cleanup::forgetPath(work);
  if (failed) throw UsageError("some gallery tiles could not be rendered");
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  std::string problem = "cannot write the picture";
  bool written = writeWhole(
      target,
      [&page, &problem](const std::filesystem::path& partial) {
        try {
          writePng(page.get(), partial);
          return true;
        } catch (const std::runtime_error& e) {
          problem = e.what();
          return false;
        }
      },
      &problem);
  if (!written) throw UsageError("cannot write '" + out.string() + "': " + problem);
}

}  // namespace vantlesim
