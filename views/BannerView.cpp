#include "views/BannerView.hpp"

#include "UIKit/Screen.hpp"
#include "settings/ScreenHeights.hpp"
#include "views/Assets.hpp"
#include "views/ColourScheme.hpp"
#include "views/PromptBehaviour.hpp"
#include "views/PromptParts.hpp"
#include "views/Properties.hpp"

namespace {

using vantle::activate;

// The banner module's own view settings, read when a banner is made.
ViewSettings bannerSettings;
// The title's size chosen by the last layoutViews.
float titleFontSize;

struct TitleRow {
  double height;
  float fontSize;
};

const TitleRow kTitleRows[] = {{667, 11.0f}, {736, 14.0f}, {812, 11.0f}, {896, 14.0f},
                               {844, 11.0f}, {780, 11.0f}, {926, 14.0f}};

// On a screen the size table does not list, the banner may be narrower than the
// title was sized for: shrink the title so it ends 10 points before the dismiss
// button instead of running under it.
void fitTitle(UI::Label* title, double bannerWidth) {
  double available = bannerWidth - 210.0;  // from the title's start (80) to 10 before the dismiss button
  double width = title->intrinsicContentSize().width;
  if (available <= 0.0 || width <= available) return;
  double size = static_cast<double>(titleFontSize) * available / width;
  size = static_cast<double>(static_cast<int>(size * 2.0)) / 2.0;  // whole or half points
  titleFontSize = static_cast<float>(size);
  title->setFont(UI::Font::boldSystemFontOfSize(size));
}

void layoutViews(id self, SEL) {
  auto* banner = reinterpret_cast<UI::View*>(self);

  UI::View* base = vantle::addBasePlate(self, 20.0);
  UI::Button* enable = vantle::addPromptButton(self, base, vantle::ButtonRole::Enable, vantle::Edge::Trailing, 10.0);
  UI::Button* dismiss =
      vantle::addPromptButton(self, base, vantle::ButtonRole::Dismiss, vantle::Edge::Trailing, 70.0);

  UI::View* container = UI::View::alloc()->init();
  props::adopt<"_batteryBaseView">(self, reinterpret_cast<id>(container));
  container->layer()->setCornerRadius(30.0);
  base->addSubview(container);
  container->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(container->widthAnchor()->constraintEqualToConstant(60.0));
  activate(container->heightAnchor()->constraintEqualToConstant(60.0));
  activate(container->centerYAnchor()->constraintEqualToAnchor(base->centerYAnchor()));
  activate(container->leadingAnchor()->constraintEqualToAnchorConstant(base->leadingAnchor(), 10.0));

  UIPrivate::BatteryView* battery = vantle::addPromptBattery(self, container, container, -3.0, -3.0);

  UI::Label* percentage = UI::Label::alloc()->init();
  props::adopt<"_percentageLabel">(self, reinterpret_cast<id>(percentage));
  percentage->setTextColor(vantle::fontColor());
  percentage->setFont(UI::Font::systemFontOfSize(7.0));
  percentage->setTextAlignment(UI::TextAlignmentCenter);
  battery->addSubview(percentage);  // under the icon, outside its bounds
  percentage->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(percentage->centerXAnchor()->constraintEqualToAnchor(container->centerXAnchor()));
  activate(percentage->topAnchor()->constraintEqualToAnchorConstant(battery->bottomAnchor(), 3.0));

  double screenHeight = UI::Screen::mainScreen()->bounds().size.height;
  const TitleRow& titleRow = rowForScreenHeight(kTitleRows, screenHeight);
  titleFontSize = titleRow.fontSize;

  UI::Label* title =
      vantle::addPromptTitle(self, base, static_cast<double>(titleFontSize), UI::TextAlignmentLeft);
  activate(title->centerYAnchor()->constraintEqualToAnchor(base->centerYAnchor()));
  activate(title->leadingAnchor()->constraintEqualToAnchorConstant(container->trailingAnchor(), 10.0));
  if (titleRow.height != screenHeight) fitTitle(title, banner->bounds().size.width);

  vantle::colourButtons(bannerSettings, dismiss, enable);
  if (bannerSettings.colourScheme)
    container->setBackgroundColor(vantle::containerColor());
  else if (appearanceIs(bannerSettings, kAppearanceLight))
    container->setBackgroundColor(UI::Color::colorWithRedGreenBlueAlpha(0.9, 0.9, 0.92, 0.5));
  else if (appearanceIs(bannerSettings, kAppearanceDark))
    container->setBackgroundColor(UI::Color::colorWithRedGreenBlueAlpha(1.0, 1.0, 1.0, 0.2));
}

// Added in this order, let go in the reverse.
using Properties = props::StrongProperties<"_baseView", "_disableButton", "_enableButton", "_batteryBaseView",
                                           "_titleLabel", "_battery", "_percentageLabel">;

}  // namespace

void registerBannerView() {
  vantle::PromptBehaviour<bannerSettings>::registerClass<Properties, &layoutViews>("BannerView");
}
