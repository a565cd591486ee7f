// A block whose invoke is a platform function: signed as an invoke should be,
// but no library's code.
#include "hostile.h"
static const struct BlockDescriptor descriptor = {0, sizeof(struct Block)};
AT_LOAD {
  static struct Block block = {_NSConcreteGlobalBlock, BLOCK_IS_GLOBAL, 0, 0, &descriptor};
  block.invoke = (void (*)(struct Block *))(void *)objc_getClass;
  animate(&block);
}
