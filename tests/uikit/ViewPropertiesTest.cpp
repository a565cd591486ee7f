// UIView's own properties, its initialisers and its layer.
#include "UIKit/Screen.hpp"
#include "UIKit/VisualEffectView.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/uikit/Color.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "tests/uikit/UIKitTest.hpp"

namespace uikit_test {
namespace {

using ViewProperties = UIKitTest;

TEST_F(ViewProperties, DefaultsAreThePlatforms) {
  // A plain UIView, not the recording subclass, and not autoreleased, so it is released by hand
  // below.
  UI::View* v = UI::View::alloc()->init();
  EXPECT_THAT(v->frame(), IsRect(0, 0, 0, 0));
  EXPECT_EQ(v->alpha(), 1.0);
  EXPECT_FALSE(v->isHidden());
  EXPECT_TRUE(v->isUserInteractionEnabled());
  EXPECT_FALSE(v->clipsToBounds());
  EXPECT_TRUE(v->translatesAutoresizingMaskIntoConstraints());
  EXPECT_EQ(v->backgroundColor(), nullptr);
  // With no superview and no tint of its own, the tint is systemBlue.
  EXPECT_TRUE(v->tintColor()->isEqual(UI::Color::systemBlueColor()));
  EXPECT_EQ(v->intrinsicContentSize(), (CG::Size{UI::ViewNoIntrinsicMetric, UI::ViewNoIntrinsicMetric}));
  v->release();
}

TEST_F(ViewProperties, SettersAreReadBack) {
  UI::View* v = view(CG::makeRect(10, 20, 30, 40));
  EXPECT_THAT(v->frame(), IsRect(10, 20, 30, 40));
  // bounds has a zero origin and the frame's size; a negative frame origin does not change that.
  EXPECT_THAT(v->bounds(), IsRect(0, 0, 30, 40));
  v->setFrame(CG::makeRect(-5, 6, 70, 8));
  EXPECT_THAT(v->bounds(), IsRect(0, 0, 70, 8));
  v->setAlpha(0.25);
  v->setHidden(true);
  v->setUserInteractionEnabled(false);
  v->setBackgroundColor(UI::Color::systemRedColor());
  EXPECT_EQ(v->alpha(), 0.25);
  EXPECT_TRUE(v->isHidden());
  EXPECT_FALSE(v->isUserInteractionEnabled());
  EXPECT_TRUE(v->backgroundColor()->isEqual(UI::Color::systemRedColor()));

  // viewState exposes the stored frame and colour behind the view.
  const sim::uikit::ViewState* state = sim::uikit::viewState(v->asId());
  ASSERT_NE(state, nullptr);
  EXPECT_THAT(state->frame, IsRect(-5, 6, 70, 8));
  EXPECT_EQ(sim::colorComponents(state->backgroundColor), (sim::Rgba{1, 59 / 255.0, 48 / 255.0, 1}));
  // An object that is not a view has no view state.
  EXPECT_EQ(sim::uikit::viewState(UI::Color::whiteColor()->asId()), nullptr);
}

TEST_F(ViewProperties, ColoursAreRetainedByTheView) {
  UI::View* v = view();
  UI::Color* colour = nullptr;
  // The colour is autoreleased into the inner pool, so after that pool pops, a retain count of 1
  // shows the view holds the only reference.
  sim::withAutoreleasePool([&] {
    colour = UI::Color::colorWithWhiteAlpha(0.5, 1);
    v->setBackgroundColor(colour);
  });
  EXPECT_EQ(v->backgroundColor(), colour);
  EXPECT_EQ(colour->retainCount(), 1u);
  v->setBackgroundColor(nullptr);
  EXPECT_EQ(v->backgroundColor(), nullptr);
}

TEST_F(ViewProperties, TintIsInheritedUntilSet) {
  UI::View *parent = view(), *child = view();
  parent->addSubview(child);
  parent->setTintColor(UI::Color::systemRedColor());
  EXPECT_TRUE(child->tintColor()->isEqual(UI::Color::systemRedColor()));
  child->setTintColor(UI::Color::systemGreenColor());
  EXPECT_TRUE(child->tintColor()->isEqual(UI::Color::systemGreenColor()));
  // Clearing the child's tint lets it inherit again; once detached it has no parent and falls back
  // to systemBlue.
  child->setTintColor(nullptr);
  child->removeFromSuperview();
  EXPECT_TRUE(child->tintColor()->isEqual(UI::Color::systemBlueColor()));
}

TEST_F(ViewProperties, ClipsToBoundsIsTheLayersMasksToBounds) {
  UI::View* v = view();
  CA::Layer* layer = v->layer();
  ASSERT_NE(layer, nullptr);
  // The layer is made once and the same pointer is returned on later calls.
  EXPECT_EQ(v->layer(), layer);
  v->setClipsToBounds(true);
  EXPECT_TRUE(layer->masksToBounds());
  // clipsToBounds and masksToBounds are one value, seen from either side.
  layer->setMasksToBounds(false);
  EXPECT_FALSE(v->clipsToBounds());
}

TEST_F(ViewProperties, LayerKeepsItsShadowAndCorner) {
  CA::Layer* layer = view()->layer();
  // Shadow defaults: opacity 0, offset (0, -3) and radius 3.
  EXPECT_EQ(layer->shadowOpacity(), 0.0f);
  EXPECT_EQ(layer->shadowOffset(), (CG::Size{0, -3}));
  EXPECT_EQ(layer->shadowRadius(), 3.0);

  CG::ColorRef shadow = nullptr;
  sim::withAutoreleasePool([&] {
    shadow = UI::Color::colorWithRedGreenBlueAlpha(0.1, 0.2, 0.3, 1)->CGColor();
    layer->setShadowColor(shadow);
  });
  // The colour that owns the CGColor outlives the pool: the layer keeps it.
  EXPECT_EQ(layer->shadowColor(), shadow);
  // The components are read back through the CGColor alone.
  EXPECT_EQ(sim::colorComponents(layer->shadowColor()), (sim::Rgba{0.1, 0.2, 0.3, 1}));

  layer->setCornerRadius(12);
  layer->setShadowOpacity(0.4f);
  layer->setShadowOffset(CG::Size{0, 2});
  layer->setShadowRadius(8);
  EXPECT_EQ(layer->cornerRadius(), 12.0);
  EXPECT_EQ(layer->shadowOpacity(), 0.4f);
  EXPECT_EQ(layer->shadowOffset(), (CG::Size{0, 2}));
  EXPECT_EQ(layer->shadowRadius(), 8.0);

  const sim::uikit::LayerState* state = sim::uikit::layerState(layer->asId());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->cornerRadius, 12.0);
  layer->setShadowColor(nullptr);
  EXPECT_EQ(layer->shadowColor(), nullptr);
  // The state pointer fetched earlier shows the cleared shadow colour, so it reads live state and
  // not a copy.
  EXPECT_EQ(state->shadowColor, std::nullopt);
}

TEST_F(ViewProperties, InitGoesThroughInitWithFrame) {
  // new reaches the recording initWithFrame:, so init goes through initWithFrame: exactly once.
  id made = objc::send<id()>(recordingViewClass(), objc::sel<"new">());
  EXPECT_EQ(record().initialised, (std::vector<id>{made}));
  objc::release(made);
}

// failNextViewInitialisation makes only the following initialiser return nil; init, initWithFrame:
// and initWithEffect: are each tried.
TEST_F(ViewProperties, AFailedInitialisationGivesNilAndFreesTheView) {
  unsigned long before = sim_runtime_live_objects();
  sim::withAutoreleasePool([] {
    sim::uikit::failNextViewInitialisation();
    EXPECT_EQ(UI::View::alloc()->init(), nullptr);
    sim::uikit::failNextViewInitialisation();
    EXPECT_EQ(UI::View::alloc()->initWithFrame(CG::makeRect(0, 0, 5, 5)), nullptr);
    sim::uikit::failNextViewInitialisation();
    UI::BlurEffect* dark = UI::BlurEffect::effectWithStyle(UI::BlurEffectStyleDark);
    EXPECT_EQ(UI::VisualEffectView::alloc()->initWithEffect(dark), nullptr);
  });
  // The live object count is back where it started, so each failed view and the autoreleased
  // effect were freed with the pool.
  EXPECT_EQ(sim_runtime_live_objects(), before);
  // Only the next one fails.
  UI::View* next = UI::View::alloc()->init();
  EXPECT_NE(next, nullptr);
  next->release();
}

TEST_F(ViewProperties, ScreenIsTheDeviceModelsUntilChanged) {
  UI::Screen* screen = UI::Screen::mainScreen();
  ASSERT_NE(screen, nullptr);
  // mainScreen returns the same object on every call.
  EXPECT_EQ(UI::Screen::mainScreen(), screen);
  const sim::DeviceModel& device = sim::Process::current().device();
  EXPECT_THAT(screen->bounds(), IsRect(0, 0, device.width, device.height));
  EXPECT_EQ(screen->scale(), device.scale);
  // Changing the size updates the bounds of the screen object already held.
  sim::uikit::setScreenSize(CG::Size{844, 390});
  EXPECT_THAT(screen->bounds(), IsRect(0, 0, 844, 390));
}

TEST_F(ViewProperties, BlurEffectViewKeepsItsEffect) {
  UI::BlurEffect* dark = UI::BlurEffect::effectWithStyle(UI::BlurEffectStyleDark);
  // The dark style is reported as 2, and an object that is not an effect gives nullopt.
  EXPECT_EQ(sim::uikit::blurEffectStyle(dark->asId()), 2);
  EXPECT_EQ(sim::uikit::blurEffectStyle(view()->asId()), std::nullopt);

  auto* effectView = UI::VisualEffectView::alloc()->initWithFrame(CG::makeRect(0, 0, 20, 20));
  EXPECT_EQ(effectView->effect(), nullptr);
  effectView->setEffect(dark);
  EXPECT_EQ(effectView->effect(), dark);
  // The effect view retains its effect, from 1 to 2, and releasing the view gives that retain
  // back.
  EXPECT_EQ(dark->retainCount(), 2u);
  EXPECT_THAT(effectView->frame(), IsRect(0, 0, 20, 20));
  effectView->release();
  EXPECT_EQ(dark->retainCount(), 1u);

  auto* withEffect = UI::VisualEffectView::alloc()->initWithEffect(dark);
  EXPECT_EQ(withEffect->effect(), dark);
  // VisualEffectView is a kind of UIView.
  EXPECT_TRUE(withEffect->isKindOfClass(UI::View::cls()));
  withEffect->release();
}

}  // namespace
}  // namespace uikit_test
