#pragma once
// The server's side of the device process: starts it, sends it commands, and
// reads its messages on the server's event loop. Each start is a new
// generation, so late messages of an ended process can be told apart.
//
// Nothing here waits: a process that is replaced or stopped has its input
// closed, which ends it, and is then looked after in the background: killed if
// it has not ended within a grace time, reaped, and its device folder removed.
// Every process and folder is also known to the signal handling
// (TempCleanup.hpp), so a signal that ends the server ends them too.
#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/vantle-sim/serve/Wire.hpp"

namespace vantlesim::serve {

class DeviceLink {
 public:
  using Receiver = std::function<void(unsigned generation, Message message)>;
  // Called once the process's output has ended.
  using Ended = std::function<void(unsigned generation)>;

  DeviceLink(boost::asio::io_context& loop, Receiver receive, Ended ended);
  // Ends every process, waiting for them (the server is ending).
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Lets the running process go (see above), then starts `program` with
  // `arguments`. Returns the new generation; throws std::runtime_error when it
  // cannot start.
  unsigned start(const std::string& program, const std::vector<std::string>& arguments);
  // Lets the running process go, if there is one.
  void release();
  // One command line; false when there is no process to take it.
  bool send(const std::string& line);
  // The device folder the process of `generation` made, removed once it has ended.
  void setFolder(unsigned generation, const std::filesystem::path& folder);
  // Processes let go of that have not been reaped yet.
  std::size_t ending() const;

  static constexpr std::chrono::seconds kGraceToEnd{3};

 private:
  struct Child;
  void read(const std::shared_ptr<Child>& child);
  void outputEnded(const std::shared_ptr<Child>& child);
  void letGo(const std::shared_ptr<Child>& child);
  void lookAfterEnding();

  boost::asio::io_context& loop_;
  Receiver receive_;
  Ended ended_;
  std::shared_ptr<Child> running_;
  std::vector<std::shared_ptr<Child>> children_;  // every process not yet reaped
  boost::asio::steady_timer reaper_;
  bool reaping_ = false;
  unsigned generation_ = 0;
};

}  // namespace vantlesim::serve
