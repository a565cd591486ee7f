// The sheet a tap on the status-bar battery icon opens: what it says and shows by
// Low Power Mode and colour scheme, and where it hangs.
#include <filesystem>

#include "sim/render/Png.hpp"
#include "sim/uikit/Image.hpp"
#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {
namespace {

using testcolours::components;
using testcolours::hex;

// The library's image directory inside the simulated process; hostPath maps it to a file on the
// host.
constexpr const char* kAssets = "/var/RAZ/Application Support/Vantle.bundle/Assets/";

// Returns an empty vector when the asset has no host file or does not decode as a PNG.
std::vector<std::uint32_t> pixelsOfAsset(const char* name) {
  auto file = sim::Process::current().hostPath(std::string(kAssets) + name);
  if (!file) return {};
  auto image = sim::render::loadPng(*file);
  return image ? image->pixels : std::vector<std::uint32_t>{};
}

// `image` is the asset the button must show and `otherImage` the one it must not, telling the two
// states apart.
struct LookCase {
  const char* name;
  bool lowPowerMode;
  const char* label;
  testcolours::Rgba button;
  const char* image;
  const char* otherImage;
};

class SheetLook : public QuickActionTest, public ::testing::WithParamInterface<LookCase> {};

// Low Power Mode as configured at launch decides the label text, the button colour and the image.
// In the events, the haptic comes before the presentation.
TEST_P(SheetLook, FollowsLowPowerModeAtTheTap) {
  const LookCase& c = GetParam();
  sim::ProcessConfig config;
  config.lowPowerMode = c.lowPowerMode;
  launch({}, config);
  clearEvents();
  tapBatteryIcon();

  // The tap's handler gives the haptic; the popover shows in the transition after it.
  EXPECT_THAT(lines({"present", "haptic"}), ::testing::ElementsAre("haptic 0", "present UIViewController popover"));
  ASSERT_NE(sheetLabel(), nullptr);
  EXPECT_EQ(text(sheetLabel()), c.label);
  EXPECT_EQ(components(sheetLabel()->textColor()), components(UI::Color::labelColor()));

  UI::Button* button = sheetButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(components(button->backgroundColor()), c.button);
  EXPECT_EQ(components(button->tintColor()), testcolours::kWhite);
  EXPECT_EQ(button->layer()->cornerRadius(), 25.0);
  EXPECT_TRUE(button->clipsToBounds());
  const sim::uikit::ImageState* image = sim::uikit::imageState(sim::uikit::buttonImage(reinterpret_cast<id>(button)));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->renderingMode, 2) << "drawn in the button's tint";
  EXPECT_EQ(image->pixels->pixels, pixelsOfAsset(c.image));
  EXPECT_NE(image->pixels->pixels, pixelsOfAsset(c.otherImage));

  auto sheet = shown();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->style, sim::uikit::PresentedAs::Popover);
  EXPECT_EQ(sheet->backgroundColor, nullptr) << "the platform's own popover background";
  EXPECT_EQ(reinterpret_cast<UI::ViewController*>(sheet->controller)->preferredContentSize(), (CG::Size{170, 65}));
}

// Off gives the green "Enable LPM" with enable.png; on gives the red "Disable LPM" with
// disable.png.
INSTANTIATE_TEST_SUITE_P(
    States, SheetLook,
    ::testing::Values(LookCase{"LowPowerModeOff", false, "Enable LPM", hex(0x34C759), "enable.png", "disable.png"},
                      LookCase{"LowPowerModeOn", true, "Disable LPM", hex(0xFF3B30), "disable.png", "enable.png"}),
    [](const auto& param) { return param.param.name; });

struct ScreenCase {
  const char* name;
  double width;
  double height;
};

class SheetPlace : public QuickActionTest, public ::testing::WithParamInterface<ScreenCase> {};

// On a compact-width screen the sheet stays a popover, hanging from the icon.
TEST_P(SheetPlace, HangsBelowTheBatteryIconWithTheArrowUp) {
  // The device size determines where the status-bar battery icon sits, and so where the popover
  // hangs.
  sim::ProcessConfig config;
  config.device.width = GetParam().width;
  config.device.height = GetParam().height;
  launch({}, config);
  tapBatteryIcon();

  auto sheet = shown();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->style, sim::uikit::PresentedAs::Popover);
  CG::Rect icon = screenFrameOf(sim::statusBar::batteryView());
  EXPECT_EQ(sheet->arrowDirection, 1u);
  // The arrow tip is the icon's bottom centre in screen coordinates. The content's top sits 13
  // points below it, within 8-point side margins, and the content spans the tip horizontally.
  EXPECT_EQ(sheet->arrowTip, (CG::Point{icon.origin.x + icon.size.width / 2, icon.origin.y + icon.size.height}));
  CG::Rect content = sheet->contentFrame;
  EXPECT_EQ(content.size, (CG::Size{170, 65}));
  EXPECT_EQ(content.origin.y, sheet->arrowTip.y + 13);
  EXPECT_GE(content.origin.x, 8);
  EXPECT_LE(content.origin.x + content.size.width, GetParam().width - 8);
  EXPECT_GT(sheet->arrowTip.x, content.origin.x);
  EXPECT_LT(sheet->arrowTip.x, content.origin.x + content.size.width);

  id contentView = sheetContentView();
  // screenFrameOf adds the root window's origin, so the content view's frame is compared in screen
  // coordinates.
  EXPECT_EQ(screenFrameOf(contentView), content) << "the content is where the popover shows it";
}

INSTANTIATE_TEST_SUITE_P(Screens, SheetPlace,
                         ::testing::Values(ScreenCase{"Notched", 390, 844}, ScreenCase{"Home button", 375, 667},
                                           ScreenCase{"NarrowNotched", 320, 812}),
                         [](const auto& param) {
                           // Test parameter names may not contain spaces, so "Home button" becomes
                           // "Homebutton".
                           std::string name = param.param.name;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

// The platform asks the popover's delegate only once the tap's handler has
// returned; the sheet keeps its delegate alive until then and after.
TEST_F(QuickActionTest, ThePopoverDelegateOutlivesTheTap) {
  launch();
  // A bare tap without finishTransitions: the handler has already built the content controller,
  // but nothing is on screen yet.
  sim::uikit::tapView(sim::statusBar::batteryView());
  EXPECT_FALSE(shown()) << "on screen only after the handler";
  auto* content = reinterpret_cast<UI::ViewController*>(libraryGlobal("lpmBaseVC"));
  ASSERT_NE(content, nullptr);
  finishTransitions();
  // After the transition the content's delegate is still set, and it is an LPMPopViewController.
  // That delegate is what keeps the popover from adapting on a compact screen.
  id delegate = objc::send<id()>(content->popoverPresentationController(), objc::sel<"delegate">());
  ASSERT_NE(delegate, nullptr);
  EXPECT_STREQ(object_getClassName(delegate), "LPMPopViewController");
  auto sheet = shown();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->style, sim::uikit::PresentedAs::Popover) << "not adapted into a sheet on a compact screen";
}

TEST_F(QuickActionTest, ButtonAndLabelSitInTheContentView) {
  launch();
  tapBatteryIcon();
  auto sheet = shown();
  ASSERT_TRUE(sheet);
  id contentView = sheetContentView();
  sim::uikit::layoutIfNeeded(contentView);

  // The button is vertically centred in the 170 by 65 content, since (65-50)/2 = 7.5. Its x of 110
  // = 170-50-10 leaves 10 points at the right, matching the label's 10 at the left.
  EXPECT_EQ(frameIn(sheetButton(), contentView), CG::makeRect(110, 7.5, 50, 50));
  CG::Rect label = frameIn(sheetLabel(), contentView);
  EXPECT_EQ(label.origin.x, 10);
  EXPECT_GT(label.size.width, 0) << "the label takes its text's own size";
  // 32.5 is half of the content height 65, so the label is vertically centred.
  EXPECT_DOUBLE_EQ(label.origin.y + label.size.height / 2, 32.5);
  EXPECT_EQ(sim::diagnostics().lines(), std::vector<std::string>{}) << "the layout solves without conflicts";
}

// The font colour is left out where it follows the appearance rather than the file.
void expectColours(unsigned button, unsigned icon, std::optional<unsigned> font, unsigned background) {
  auto sheet = shown();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(components(sheetButton()->backgroundColor()), hex(button));
  EXPECT_EQ(components(sheetButton()->tintColor()), hex(icon));
  if (font) {
    EXPECT_EQ(components(sheetLabel()->textColor()), hex(*font));
  }
  // The popover background is compared with the background colour written in the file.
  EXPECT_EQ(components(sheet->backgroundColor), hex(background));
}

// Builds the whole preference set, including toggleVantle. writePreferences replaces what is on
// disk, and without that key the quick action would not be switched on.
testdevice::Preferences colours(bool scheme, const char* enable, const char* disable, const char* icon,
                                const char* font, const char* background) {
  return {{"toggleVantle", true},           {"toggleColourScheme", scheme},
          {"enableChroma", std::string(enable)}, {"disableChroma", std::string(disable)},
          {"iconChroma", std::string(icon)},     {"fontChroma", std::string(font)},
          {"backgroundChroma", std::string(background)}};
}

TEST_F(QuickActionTest, CustomColoursChosenAtLoadFollowTheFileAtEachTap) {
  sim::Process& process = launch(colours(true, "#112233", "#221133", "#445566", "#778899", "#AABBCC"));
  tapBatteryIcon();
  expectColours(0x112233, 0x445566, 0x778899, 0xAABBCC);
  sim::suspendApplication();

  testdevice::writePreferences(colours(true, "#010203", "#040506", "#070809", "#0A0B0C", "#0D0E0F"));
  tapBatteryIcon();
  expectColours(0x010203, 0x070809, 0x0A0B0C, 0x0D0E0F);
  sim::suspendApplication();

  // Switching the scheme off on disk keeps the choice made at load.
  testdevice::writePreferences(colours(false, "#101010", "#202020", "#303030", "#404040", "#505050"));
  // With Low Power Mode on, the button takes the disable colour (0x202020), exercising the second
  // of the two button colours.
  process.setLowPowerMode(true);
  tapBatteryIcon();
  expectColours(0x202020, 0x303030, std::nullopt, 0x505050);
}

}  // namespace
}  // namespace quickaction
