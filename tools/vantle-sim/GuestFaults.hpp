#pragma once
// A fault in the phone's own library, run on the emulated CPU: the timeline so
// far is printed, then one line on stderr, and the command ends with status 3.

namespace vantlesim {

inline constexpr int kGuestFault = 3;

void reportGuestFaults();

}  // namespace vantlesim
