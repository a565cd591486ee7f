// A class whose metaclass the library overwrote, then sent a message.
#include "hostile.h"
AT_LOAD {
  void **cls = (void **)objc_getClass("UIView");
  void **meta = (void **)cls[0];
  meta[1] = (void *)0x4141414141;
  ((void (*)(void *, SEL))objc_msgSend)(cls, sel_registerName("new"));
}
