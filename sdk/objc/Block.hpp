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

// With pointer authentication (arm64e) the platform signs two fields of a
// block literal, each blended with the field's own address, and checks them
// that way: the isa with the data key and the discriminator of "isa", as for
// every object, and the invoke pointer with the function key (the block
// runtime's ptrauth_key_block_function). clang signs its own block literals
// the same way. The compiler signs and checks the qualified fields itself, and
// in constant-initialised literals has the loader sign them.
#if defined(__has_feature)
#if __has_feature(ptrauth_qualifier)
#define VANTLE_BLOCK_ISA_AUTH __ptrauth(2 /* DA */, 1, __builtin_ptrauth_string_discriminator("isa"))
#define VANTLE_BLOCK_INVOKE_AUTH __ptrauth(0 /* IA */, 1, 0)
#endif
#endif
#ifndef VANTLE_BLOCK_INVOKE_AUTH
#define VANTLE_BLOCK_ISA_AUTH
#define VANTLE_BLOCK_INVOKE_AUTH
#endif

struct Block {
  void* VANTLE_BLOCK_ISA_AUTH isa;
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
