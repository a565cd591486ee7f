// A block whose invoke pointer is no library's code.
#include "hostile.h"
static const struct BlockDescriptor descriptor = {0, sizeof(struct Block)};
static struct Block block = {_NSConcreteGlobalBlock, BLOCK_IS_GLOBAL, 0, (void (*)(struct Block *))0x414141414000,
                             &descriptor};
AT_LOAD { animate(&block); }
