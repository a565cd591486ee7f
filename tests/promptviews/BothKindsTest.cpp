// Banner and capsule made in one process: other code can make either class by
// name, and each keeps its parts in its own instance variables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "objc/objc.hpp"
#include "tests/promptviews/Prompt.hpp"

using namespace testprompt;

namespace {

struct Slot {
  const char* ivar;
  const char* getter;
  const char* className;  // what the part is
};

std::vector<Slot> slotsOf(Kind kind) {
  std::vector<Slot> slots = {{"_baseView", "baseView", "VNTBlurBaseView"},
                             {"_enableButton", "enableButton", "UIButton"},
                             {"_disableButton", "disableButton", "UIButton"},
                             {"_titleLabel", "titleLabel", "UILabel"},
                             {"_percentageLabel", "percentageLabel", "UILabel"},
                             {"_battery", "battery", "_UIBatteryView"}};
  if (kind == Kind::Banner) slots.push_back({"_batteryBaseView", "batteryBaseView", "UIView"});
  return slots;
}

void expectEachPartInItsOwnSlot(UI::View* prompt, Kind kind) {
  SCOPED_TRACE(className(kind));
  id self = reinterpret_cast<id>(prompt);
  std::set<id> parts;
  for (const Slot& slot : slotsOf(kind)) {
    Ivar ivar = class_getInstanceVariable(objc_getClass(className(kind)), slot.ivar);
    ASSERT_NE(ivar, nullptr) << slot.ivar;
    id stored = object_getIvar(self, ivar);
    ASSERT_NE(stored, nullptr) << slot.ivar;
    EXPECT_STREQ(object_getClassName(stored), slot.className) << slot.ivar;
    EXPECT_EQ(objc::send<id()>(self, sel_registerName(slot.getter)), stored) << slot.getter;
    parts.insert(stored);
  }
  EXPECT_EQ(parts.size(), slotsOf(kind).size()) << "every part is a different object";
  EXPECT_EQ(text(part<UI::Label>(prompt, "titleLabel")), "Enable Low Power Mode");
}

class BothKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(BothKinds, KeepTheirPartsApartWhicheverIsMadeFirst) {
  sim::Process& process = testdevice::boot({});
  testdevice::loadLibrary(process);
  Kind first = GetParam();
  Kind second = first == Kind::Banner ? Kind::Capsule : Kind::Banner;
  sim::withAutoreleasePool([&] {
    UI::View* earlier = makePrompt(first, 390);
    UI::View* later = makePrompt(second, 390);
    expectEachPartInItsOwnSlot(earlier, first);
    expectEachPartInItsOwnSlot(later, second);
    // A property set after both exist lands in the right object and slot.
    UI::Label* spare = UI::Label::alloc()->init();
    for (UI::View* prompt : {earlier, later}) {
      objc::send<void(id)>(prompt, objc::sel<"setTitleLabel:">(), reinterpret_cast<id>(spare));
      EXPECT_EQ(part<UI::Label>(prompt, "titleLabel"), spare);
      EXPECT_NE(part<UI::Label>(prompt, "percentageLabel"), spare);
    }
    spare->release();
  });
}

INSTANTIATE_TEST_SUITE_P(FirstMade, BothKinds, ::testing::Values(Kind::Banner, Kind::Capsule),
                         [](const auto& param) { return std::string(className(param.param)); });

}  // namespace
