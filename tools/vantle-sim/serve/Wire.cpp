#include "tools/vantle-sim/serve/Wire.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantlesim::serve {
namespace {

// Two 8192-pixel sides of RGBA and the frame's header.
constexpr std::uint32_t kLargestMessage = 8192u * 8192u * 4u + 64u;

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

bool readAll(int fd, void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    ssize_t got = ::read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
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

std::optional<Message> readMessage(int fd) {
  char header[5];
  if (!readAll(fd, header, sizeof header)) return std::nullopt;
  std::uint32_t length = 0;
  std::memcpy(&length, header + 1, sizeof length);
  if (length > kLargestMessage) return std::nullopt;
  Message message{static_cast<MessageKind>(header[0]), std::string(length, '\0')};
  if (!readAll(fd, message.payload.data(), length)) return std::nullopt;
  return message;
}

}  // namespace vantlesim::serve
