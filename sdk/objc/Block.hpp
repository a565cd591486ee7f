#pragma once
// Blocks that capture nothing, laid out as the platform's global block literals
// (isa, flags, reserved, invoke, descriptor), made from a plain function.
#include "objc/Encoding.hpp"
#include "objc/runtime.hpp"

namespace objc {

struct BlockDescriptor {
  unsigned long reserved;
  unsigned long size;
  const char* signature;
};

// With pointer authentication (arm64e) the platform's block runtime signs the
// invoke pointer with the function key and the address of the field itself,
// and checks it that way before calling: a plain function pointer there would
// fail that check. The compiler signs and checks the qualified field itself,
// also in constant-initialised literals, where the loader signs it.
#if defined(__has_feature)
#if __has_feature(ptrauth_qualifier)
#define VANTLE_BLOCK_INVOKE_AUTH __ptrauth(0 /* IA */, 1 /* address diversity */, 0)
#endif
#endif
#ifndef VANTLE_BLOCK_INVOKE_AUTH
#define VANTLE_BLOCK_INVOKE_AUTH
#endif

struct Block {
  void* isa;
  int flags;
  int reserved;
  void (*VANTLE_BLOCK_INVOKE_AUTH invoke)(Block*);
  const BlockDescriptor* descriptor;
};

inline constexpr int kBlockIsGlobal = 1 << 28;
inline constexpr int kBlockHasSignature = 1 << 30;

// A global block whose body is `Fn`, a function taking the block itself first:
// void body(Block*). Constant-initialised: nothing runs at load.
template <void (*Fn)(Block*)>
struct GlobalBlock {
  static inline const BlockDescriptor descriptor{0, sizeof(Block), "v8@?0"};
  static inline Block literal{&_NSConcreteGlobalBlock[0], kBlockIsGlobal | kBlockHasSignature, 0,
                              Fn, &descriptor};
};

template <void (*Fn)(Block*)>
inline Block* globalBlock() {
  return &GlobalBlock<Fn>::literal;
}

// Calls a block that takes no arguments and returns nothing.
inline void invokeBlock(Block* block) {
  if (block != nullptr && block->invoke != nullptr) block->invoke(block);
}

}  // namespace objc
