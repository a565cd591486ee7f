#pragma once
// One call's arguments and results as the platform's AArch64 convention holds
// them: x0-x7 and x8 (where a large result goes), v0-v7, and the stack.
// Apple's variant of the convention ("Writing ARM64 code for Apple platforms"):
// arguments on the stack are packed by their natural alignment, not in 8-byte
// slots; char and short arguments are extended by the caller; variadic
// arguments all go on the stack, one 8-byte slot each.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/guest/Encoding.hpp"

namespace sim::guest {

struct Frame {
  uint64_t x[8] = {};
  uint64_t x8 = 0;
  unsigned char v[8][16] = {};
  // Guest to host: where the caller's stack arguments start (guest memory, which
  // is host memory at the same address). Host to guest: the bytes to put there.
  const unsigned char* incomingStack = nullptr;
  std::vector<unsigned char> outgoingStack;
};

// Where one value lives: up to four pieces of registers or stack, or (for a
// large struct) behind a pointer held in the first piece.
struct Location {
  struct Piece {
    enum class Where { X, V, Stack } where;
    size_t index;  // register number, or byte offset on the stack
    size_t size;
  };
  Piece pieces[4];
  size_t count = 0;
  bool indirect = false;
};

// Walks a call's arguments in order, handing out registers and stack space.
class ArgumentCursor {
 public:
  Location next(const ValueType& type);
  size_t stackSize() const { return stackOffset_; }

 private:
  Location onStack(size_t size, size_t alignment);
  size_t nextX_ = 0;
  size_t nextV_ = 0;
  size_t stackOffset_ = 0;
};

// Where a result comes back.
Location resultLocation(const ValueType& type);

// Copies a value between its place in a frame and plain memory. `toFrame`
// writes the frame (host calling guest); otherwise the frame is read. Integers
// written to registers are extended to the full register, as the caller does.
void copyValue(Frame& frame, const Location& where, const ValueType& type, void* value, bool toFrame);

}  // namespace sim::guest
