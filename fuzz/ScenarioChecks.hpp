#pragma once
// What must hold after every event of a scenario. A broken property aborts with
// its text and the event's number.
#include <cstddef>

#include "fuzz/ScenarioInput.hpp"

namespace scenario {

class Watch {
 public:
  // Takes the measure of the phone just launched with `boot`; what the library
  // must do is judged from the settings file the scenario wrote, never from
  // what the library made of it.
  explicit Watch(const Boot& boot);
  // Call just before `event` is played, then just after.
  void before(const Event& event);
  void after(const Event& event);

 private:
  void require(bool holds, const char* what) const;
  void checkAnnouncement(const Event& event) const;
  void checkRestingPrompt() const;
  void checkSheets(const Event& event) const;
  void checkRecognisers() const;
  void checkObjects() const;

  bool switchedOn_;
  long long alertPercentage_;
  std::size_t played_ = 0;
  unsigned long objectsAtLaunch_ = 0;
  // Before the event: where the record stood, and the battery as the device reported it.
  std::size_t mark_ = 0;
  float levelBefore_ = 0;
};

}  // namespace scenario
