#include "prompt/PopoverDelegate.hpp"

#include "UIKit/ViewController.hpp"
#include "objc/objc.hpp"

namespace {

long adaptivePresentationStyle(id, SEL, id, id) { return UI::ModalPresentationNone; }

}  // namespace

void registerPopoverDelegate() {
  objc::ClassBuilder builder("LPMPopViewController", UI::ViewController::cls());
  builder.method<&adaptivePresentationStyle>("adaptivePresentationStyleForPresentationController:traitCollection:");
  builder.registerClass();
}
