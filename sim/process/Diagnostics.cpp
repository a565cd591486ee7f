/*
 * Every member works under one mutex, so threads may note, read, clear and switch echo at once;
 * lines() hands back a copy taken under the lock.
 */
#include "sim/process/Diagnostics.hpp"

#include <cstdio>

namespace sim {

void Diagnostics::note(std::string line) {
  std::lock_guard lock(mutex_);
  if (echo_) std::fprintf(stderr, "sim: %s\n", line.c_str());
  lines_.push_back(std::move(line));
}

std::vector<std::string> Diagnostics::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void Diagnostics::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void Diagnostics::setEchoToStderr(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

Diagnostics& diagnostics() {
  static Diagnostics sink;
  return sink;
}

}  // namespace sim
