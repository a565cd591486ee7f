#pragma once
// What the device process sends the server over a pipe: each message is a
// kind byte, a 32-bit length (host order: both ends are one machine) and the
// payload.
//   Event   the virtual time (a double), then the timeline line
//   Frame   six 32-bit numbers (screen width, screen height, x, y, width,
//           height, in pixels), then width x height RGBA pixels
//   Root    the device file-system root of the process, as text
// The server answers with text lines on the device's standard input (see
// DeviceProcess.hpp).
#include <cstdint>
#include <optional>
#include <string>

namespace vantlesim::serve {

enum class MessageKind : char { Event = 'E', Frame = 'F', Root = 'R' };

struct Message {
  MessageKind kind;
  std::string payload;
};

// Writes a whole message; false when the other end is gone.
bool writeMessage(int fd, MessageKind kind, const std::string& payload);
bool writeMessage(int fd, MessageKind kind, const void* head, std::size_t headSize, const void* body,
                  std::size_t bodySize);

// Reads one whole message; nothing at the end of the stream, on an error, or
// on a message larger than a screen could make.
std::optional<Message> readMessage(int fd);

}  // namespace vantlesim::serve
