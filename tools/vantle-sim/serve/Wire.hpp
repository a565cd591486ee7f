#pragma once
// What the device process sends the server over a pipe: each message is a
// kind byte, a 32-bit length (host order: both ends are one machine) and the
// payload.
//   Event   the virtual time (a double), then the timeline line
//   Frame   six 32-bit numbers (screen width, screen height, x, y, width,
//           height, in pixels), then width x height RGBA pixels
//   Root    the device file-system root of the process, as text
//   Ready   the library is loaded and the home screen launched; no payload
//   Failed  the device could not start, and why, as text; it ends next
// The server answers with text lines on the device's standard input (see
// DeviceProcess.hpp).
#include <cstdint>
#include <optional>
#include <string>

namespace vantlesim::serve {

enum class MessageKind : char { Event = 'E', Frame = 'F', Root = 'R', Ready = 'Y', Failed = 'X' };

// The largest payload a message may carry: two 8192-pixel sides of RGBA and a
// frame's header.
inline constexpr std::uint32_t kLargestMessage = 8192u * 8192u * 4u + 64u;
inline constexpr std::size_t kMessageHeader = 5;

struct Message {
  MessageKind kind;
  std::string payload;
};

// Writes a whole message; false when the other end is gone.
bool writeMessage(int fd, MessageKind kind, const std::string& payload);
bool writeMessage(int fd, MessageKind kind, const void* head, std::size_t headSize, const void* body,
                  std::size_t bodySize);

// The kind and payload length a message's kMessageHeader bytes announce;
// nothing for a length larger than a screen could make.
struct MessageHeader {
  MessageKind kind;
  std::uint32_t length;
};
std::optional<MessageHeader> parseHeader(const char* bytes);

}  // namespace vantlesim::serve
