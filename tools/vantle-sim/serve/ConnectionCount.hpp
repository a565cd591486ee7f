#pragma once
// How many connections are open, each counted from acceptance until the last
// thing that uses it lets go of its ticket. The count outlives the server, so a
// ticket released late is harmless.
#include <cstddef>
#include <memory>

namespace vantlesim::serve {

class ConnectionCount {
 public:
  class Ticket {
   public:
    Ticket() = default;
    explicit Ticket(std::shared_ptr<std::size_t> count) : count_(std::move(count)) { ++*count_; }
    Ticket(Ticket&& other) noexcept = default;
    Ticket& operator=(Ticket&& other) noexcept {
      if (this != &other) {
        release();
        count_ = std::move(other.count_);
      }
      return *this;
    }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { release(); }

   private:
    void release() {
      if (count_) --*count_;
      count_.reset();
    }
    std::shared_ptr<std::size_t> count_;
  };

  Ticket take() { return Ticket(count_); }
  std::size_t open() const { return *count_; }

 private:
  std::shared_ptr<std::size_t> count_ = std::make_shared<std::size_t>(0);
};

}  // namespace vantlesim::serve
