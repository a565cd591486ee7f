#pragma once
// What bounds the server, whatever its clients do.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vantlesim::serve::limits {

// Open connections, pages and requests together; more are answered 503.
inline constexpr std::size_t kConnections = 128;
// A request's header, and then its body, must come in within this.
inline constexpr std::chrono::seconds kRequestTimeout{15};
// An answer must be taken within this.
inline constexpr std::chrono::seconds kWriteTimeout{30};
// A page that sends nothing, not even the answer to a ping, for this long is closed.
inline constexpr std::chrono::seconds kPageIdleTimeout{30};
inline constexpr std::uint32_t kHeaderLimit = 8 * 1024;
inline constexpr std::size_t kBodyLimit = 64 * 1024;
// Timeline lines waiting for a page; past this it gets the whole timeline instead.
inline constexpr std::size_t kQueuedLines = 256;
// How much of the screen is copied out for a page at a time.
inline constexpr std::size_t kScreenPieceBytes = 64 * 1024;
// The timeline lines the session keeps; older ones are counted, not kept.
inline constexpr std::size_t kTimelineLines = 1000;
// A device process that has not started the home screen by then is let go.
inline constexpr std::chrono::seconds kDeviceStartTimeout{60};
// Device processes let go that may still be ending when the next starts; a
// start waits, checking this often, until fewer are.
inline constexpr std::size_t kEndingDevices = 2;
inline constexpr std::chrono::milliseconds kEndingCheck{20};
// After a failed accept (out of descriptors, say), the wait before the next
// try, doubling up to the longest.
inline constexpr std::chrono::milliseconds kAcceptPause{50}, kLongestAcceptPause{1000};

}  // namespace vantlesim::serve::limits
