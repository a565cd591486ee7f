#pragma once
// The simulator's own notes about things it ran into (a broken preferences file,
// ...). Not the simulated system log: the library never sees these lines.

#include <mutex>
#include <string>
#include <vector>

namespace sim {

class Diagnostics {
 public:
  // Keeps the line and, unless switched off, echoes it to stderr.
  void note(std::string line);
  std::vector<std::string> lines() const;
  void clear();
  void setEchoToStderr(bool echo);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  bool echo_ = true;
};

// The process-wide sink.
Diagnostics& diagnostics();

}  // namespace sim
