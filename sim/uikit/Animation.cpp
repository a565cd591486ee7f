// +[UIView animateWithDuration:animations:(completion:)]: the block runs at once,
// and every frame it changes slides from what was shown to the new frame,
// ease-in-out. Each slide's end is recorded as a "frame" event in window
// coordinates, so a timeline shows where things came to rest.
#include "sim/uikit/Animation.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/uikit/Easing.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {
namespace {

// One animateWithDuration: call; its completion runs once all its slides are over.
struct Group {
  objc::Block* completion = nullptr;  // global blocks only, so never copied
  int running = 0;
  bool finished = true;  // false once a slide was cut short
};

struct Slide {
  CG::Rect from;
  CG::Rect to;
  double start = 0;
  double duration = 0;
  Clock::TimerId timer = 0;
  std::shared_ptr<Group> group;
};

// Never destroyed: views may still be freed while the process exits.
std::unordered_map<id, Slide>& slides() {
  static auto* map = new std::unordered_map<id, Slide>();
  return *map;
}

// Views whose frame changed in each open animation block (innermost last), with
// the frame each showed before its first change.
using Captured = std::vector<std::pair<id, CG::Rect>>;
std::vector<Captured>& openBlocks() {
  static auto* stack = new std::vector<Captured>();
  return *stack;
}

Clock& clock() { return Process::current().clock(); }

std::optional<double> latestStart;

void callCompletion(objc::Block* completion, bool finished) {
  if (completion == nullptr || completion->invoke == nullptr) return;
  // A completion block takes the BOOL `finished` after the block itself.
  auto invoke = reinterpret_cast<void (*)(objc::Block*, bool)>(reinterpret_cast<void (*)()>(completion->invoke));
  invoke(completion, finished);
}

void slideOver(const std::shared_ptr<Group>& group) {
  if (--group->running > 0) return;
  objc::Block* completion = group->completion;
  bool finished = group->finished;
  // Never from inside the code that cut the slide short: on the next turn.
  clock().schedule(0, [completion, finished] { callCompletion(completion, finished); });
}

// A slide replaced, cut short by a plain setFrame:, or whose view was freed.
void stop(id view) {
  auto it = slides().find(view);
  if (it == slides().end()) return;
  Slide slide = std::move(it->second);
  slides().erase(it);
  clock().cancel(slide.timer);
  slide.group->finished = false;
  slideOver(slide.group);
}

void appendNumber(std::string& out, double value) {
  if (value == 0) value = 0;  // no "-0"
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// "BannerView {10,40,370,110}": the shortest text that reads back exactly.
std::string frameEventDetail(id view) {
  CG::Rect frame = frameInRoot(view);
  std::string detail = object_getClassName(view);
  detail += " {";
  const double numbers[] = {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) detail += ",";
    appendNumber(detail, numbers[i]);
  }
  return detail + "}";
}

void arrive(id view) {
  auto it = slides().find(view);
  if (it == slides().end()) return;
  std::shared_ptr<Group> group = it->second.group;
  slides().erase(it);
  Process::current().record("frame", frameEventDetail(view));
  slideOver(group);
}

void animate(double duration, objc::Block* animations, objc::Block* completion) {
  if (!(duration > 0)) duration = 0;
  latestStart = clock().now();
  openBlocks().emplace_back();
  objc::invokeBlock(animations);
  Captured captured = std::move(openBlocks().back());
  openBlocks().pop_back();

  auto group = std::make_shared<Group>();
  group->completion = completion;
  group->running = 1;  // held until every slide is set up
  for (const auto& [view, from] : captured) {
    stop(view);
    CG::Rect to = viewState(view)->frame;
    if (from == to) continue;
    ++group->running;
    Clock::TimerId timer = clock().schedule(duration, [target = view] { arrive(target); });
    slides()[view] = Slide{from, to, clock().now(), duration, timer, group};
  }
  if (group->running == 1) {
    // Nothing moved: the completion still runs when the duration is over.
    group->running = 0;
    clock().schedule(duration, [completion] { callCompletion(completion, true); });
  } else {
    --group->running;
  }
}

void animateWithDuration(id, SEL, double duration, objc::Block* animations) {
  animate(duration, animations, nullptr);
}

void animateWithDurationCompletion(id, SEL, double duration, objc::Block* animations, objc::Block* completion) {
  animate(duration, animations, completion);
}

// A freed view stops animating; nothing is recorded for it.
void forget(id object) {
  if (!slides().empty()) stop(object);
  for (Captured& block : openBlocks())
    block.erase(std::remove_if(block.begin(), block.end(), [&](const auto& entry) { return entry.first == object; }),
                block.end());
}

double mix(double from, double to, double amount) { return from + (to - from) * amount; }

void addAnimationMethods() {
  Class meta = object_getClass(reinterpret_cast<id>(objc::cls<"UIView">()));
  objc::ClassBuilder::addTo<&animateWithDuration>(meta, "animateWithDuration:animations:");
  objc::ClassBuilder::addTo<&animateWithDurationCompletion>(meta, "animateWithDuration:animations:completion:");
  sim_runtime_add_dispose_observer(&forget);
}

PlatformModule animationModule("UIView animations", 11, &addAnimationMethods, Availability::Everywhere);

}  // namespace

CG::Rect presentedFrame(id view) {
  ViewState* state = viewState(view);
  if (state == nullptr) return CG::RectZero;
  auto it = slides().find(view);
  if (it == slides().end()) return state->frame;
  const Slide& slide = it->second;
  double progress = slide.duration > 0 ? (clock().now() - slide.start) / slide.duration : 1;
  double amount = kEaseInOut.valueAt(progress);
  return CG::makeRect(mix(slide.from.origin.x, slide.to.origin.x, amount),
                      mix(slide.from.origin.y, slide.to.origin.y, amount),
                      mix(slide.from.size.width, slide.to.size.width, amount),
                      mix(slide.from.size.height, slide.to.size.height, amount));
}

bool ignoresTouchesWhileAnimating(id view) { return slides().count(view) != 0; }

bool anyAnimating() { return !slides().empty(); }

std::vector<id> animatingViews() {
  std::vector<id> views;
  for (const auto& [view, slide] : slides()) views.push_back(view);
  return views;
}

std::optional<double> lastAnimationStart() { return latestStart; }

void frameWillChange(id view) {
  if (openBlocks().empty()) {
    stop(view);
    return;
  }
  Captured& captured = openBlocks().back();
  bool seen = std::any_of(captured.begin(), captured.end(), [&](const auto& entry) { return entry.first == view; });
  if (!seen) captured.emplace_back(view, presentedFrame(view));
}

}  // namespace sim::uikit
