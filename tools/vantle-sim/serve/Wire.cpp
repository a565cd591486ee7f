#include "tools/vantle-sim/serve/Wire.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantlesim::serve {
namespace {

bool writeAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = ::write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool writeMessage(int fd, MessageKind kind, const void* head, std::size_t headSize, const void* body,
                  std::size_t bodySize) {
  if (headSize + bodySize > kLargestMessage) return false;
  char header[5];
  header[0] = static_cast<char>(kind);
  const auto length = static_cast<std::uint32_t>(headSize + bodySize);
  std::memcpy(header + 1, &length, sizeof length);
  return writeAll(fd, header, sizeof header) && writeAll(fd, head, headSize) && writeAll(fd, body, bodySize);
}

bool writeMessage(int fd, MessageKind kind, const std::string& payload) {
  return writeMessage(fd, kind, payload.data(), payload.size(), nullptr, 0);
}

std::optional<MessageHeader> parseHeader(const char* bytes) {
  std::uint32_t length = 0;
  std::memcpy(&length, bytes + 1, sizeof length);
  if (length > kLargestMessage) return std::nullopt;
  return MessageHeader{static_cast<MessageKind>(bytes[0]), length};
}

}  // namespace vantlesim::serve
