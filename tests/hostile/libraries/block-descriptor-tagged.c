// A block whose descriptor pointer carries a tag in its top byte.
#include "hostile.h"
static void invoke(struct Block *block) { (void)block; }
static const struct BlockDescriptor descriptor = {0, sizeof(struct Block)};
AT_LOAD {
  static struct Block block = {_NSConcreteGlobalBlock, BLOCK_IS_GLOBAL, 0, invoke, 0};
  block.descriptor = (const struct BlockDescriptor *)((unsigned long)&descriptor | (0x5aul << 56));
  animate(&block);
}
