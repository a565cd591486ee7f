#pragma once
// The server's side of the device process: starts it, sends it commands, and
// hands every message it sends to a callback on a reader thread of its own.
// Each start is a new generation, so late messages of an ended process can be
// told apart.
#include <sys/types.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/vantle-sim/serve/Wire.hpp"

namespace vantlesim::serve {

class DeviceLink {
 public:
  using Receiver = std::function<void(unsigned generation, Message message)>;
  // Called on the reader thread, once the process's output has ended.
  using Ended = std::function<void(unsigned generation)>;

  DeviceLink(Receiver receive, Ended ended) : receive_(std::move(receive)), ended_(std::move(ended)) {}
  ~DeviceLink() { stop(); }
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Ends the running process, if any, then starts `program` with `arguments`.
  // Returns the new generation; throws std::runtime_error when it cannot start.
  unsigned start(const std::string& program, const std::vector<std::string>& arguments);
  // Closes its input, which ends it, and waits for it (killing it after a while).
  void stop();
  // One command line; false when there is no process to take it.
  bool send(const std::string& line);

 private:
  Receiver receive_;
  Ended ended_;
  pid_t pid_ = -1;
  int input_ = -1;
  std::thread reader_;
  unsigned generation_ = 0;
};

}  // namespace vantlesim::serve
