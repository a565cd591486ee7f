#include "sim/guest/Frame.hpp"

#include <cstring>

namespace sim::guest {
namespace {

size_t roundUp(size_t value, size_t to) { return (value + to - 1) / to * to; }

Location single(Location::Piece::Where where, size_t index, size_t size) {
  Location location;
  location.pieces[0] = {where, index, size};
  location.count = 1;
  return location;
}

// Integer extension of a value held in the low `size` bytes of a register.
uint64_t extended(uint64_t raw, size_t size, bool isSigned) {
  if (size >= 8) return raw;
  const unsigned bits = static_cast<unsigned>(size * 8);
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  raw &= mask;
  if (isSigned && (raw >> (bits - 1)) != 0) raw |= ~mask;
  return raw;
}

}  // namespace

Location ArgumentCursor::onStack(size_t size, size_t alignment) {
  stackOffset_ = roundUp(stackOffset_, alignment);
  Location location = single(Location::Piece::Where::Stack, stackOffset_, size);
  stackOffset_ += size;
  return location;
}

Location ArgumentCursor::next(const ValueType& type) {
  using Where = Location::Piece::Where;
  if (type.isFloatAggregate()) {
    const size_t count = type.members.size();
    if (nextV_ + count <= 8) {
      Location location;
      for (size_t i = 0; i < count; ++i) location.pieces[i] = {Where::V, nextV_ + i, type.members[i].size};
      location.count = count;
      nextV_ += count;
      return location;
    }
    nextV_ = 8;
    // Darwin packs it by its members' alignment, unpadded: a float after
    // {float, float, float} is read 12 bytes on, not 16.
    return onStack(type.size, type.alignment);
  }
  if (type.isFloating()) {
    if (nextV_ < 8) return single(Where::V, nextV_++, type.size);
    return onStack(type.size, type.alignment);
  }
  if (type.kind == ValueType::Kind::Struct && type.size > 16) {
    // Passed by reference: a pointer to a copy, in a register or on the stack.
    Location location = nextX_ < 8 ? single(Where::X, nextX_++, 8) : onStack(8, 8);
    location.indirect = true;
    return location;
  }
  if (type.kind == ValueType::Kind::Struct) {
    const size_t words = roundUp(type.size, 8) / 8;
    if (nextX_ + words <= 8) {
      Location location;
      for (size_t i = 0; i < words; ++i)
        location.pieces[i] = {Where::X, nextX_ + i, std::min<size_t>(8, type.size - i * 8)};
      location.count = words;
      nextX_ += words;
      return location;
    }
    nextX_ = 8;
    return onStack(roundUp(type.size, 8), 8);
  }
  if (nextX_ < 8) return single(Where::X, nextX_++, type.size);
  return onStack(type.size, type.alignment);
}

Location resultLocation(const ValueType& type) {
  if (type.kind == ValueType::Kind::Void) return Location{};
  ArgumentCursor cursor;
  if (type.kind == ValueType::Kind::Struct && type.size > 16 && !type.isFloatAggregate()) {
    Location location = single(Location::Piece::Where::X, 8, 8);  // x8
    location.indirect = true;
    return location;
  }
  return cursor.next(type);
}

void copyValue(Frame& frame, const Location& where, const ValueType& type, void* value, bool toFrame) {
  auto* bytes = static_cast<unsigned char*>(value);
  size_t offset = 0;
  for (size_t i = 0; i < where.count; ++i) {
    const Location::Piece& piece = where.pieces[i];
    unsigned char* slot = nullptr;
    switch (piece.where) {
      case Location::Piece::Where::X:
        slot = reinterpret_cast<unsigned char*>(piece.index == 8 ? &frame.x8 : &frame.x[piece.index]);
        break;
      case Location::Piece::Where::V: slot = frame.v[piece.index]; break;
      case Location::Piece::Where::Stack:
        if (toFrame) {
          if (frame.outgoingStack.size() < piece.index + piece.size)
            frame.outgoingStack.resize(piece.index + piece.size);
          slot = frame.outgoingStack.data() + piece.index;
        } else {
          slot = const_cast<unsigned char*>(frame.incomingStack) + piece.index;
        }
        break;
    }
    if (toFrame) {
      if (piece.where == Location::Piece::Where::X && type.kind == ValueType::Kind::Integer) {
        uint64_t raw = 0;
        std::memcpy(&raw, bytes, piece.size);
        raw = extended(raw, piece.size, type.isSigned);
        std::memcpy(slot, &raw, 8);
      } else {
        if (piece.where == Location::Piece::Where::V) std::memset(slot, 0, 16);
        std::memcpy(slot, bytes + offset, piece.size);
      }
    } else {
      std::memcpy(bytes + offset, slot, piece.size);
    }
    offset += piece.size;
  }
}

}  // namespace sim::guest
