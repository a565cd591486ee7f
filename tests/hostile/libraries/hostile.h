// What the small hostile libraries share: the platform calls they make, declared
// as the phone's headers declare them, and a block laid out by the public
// Blocks ABI.
typedef unsigned long size_t;
typedef struct objc_object *id;
typedef struct objc_selector *SEL;
void *objc_getClass(const char *name);
SEL sel_registerName(const char *name);
void objc_msgSend(void);
int snprintf(char *buffer, size_t size, const char *format, ...);
extern void *_NSConcreteGlobalBlock[32];

struct BlockDescriptor {
  unsigned long reserved;
  unsigned long size;
};

// On arm64e the isa and the invoke are signed as the Blocks ABI signs them.
#if __has_feature(ptrauth_calls)
#define ISA_AUTH __ptrauth(2, 1, 0x6ae1)
#define INVOKE_AUTH __ptrauth(0, 1, 0)
#else
#define ISA_AUTH
#define INVOKE_AUTH
#endif

struct Block {
  void *ISA_AUTH isa;
  int flags;
  int reserved;
  void (*INVOKE_AUTH invoke)(struct Block *);
  const struct BlockDescriptor *descriptor;
};

#define BLOCK_IS_GLOBAL (1 << 28)

// +[UIView animateWithDuration:animations:], which runs the block it is given.
static inline void animate(struct Block *block) {
  ((void (*)(void *, SEL, double, struct Block *))objc_msgSend)(
      objc_getClass("UIView"), sel_registerName("animateWithDuration:animations:"), 0.25, block);
}

#define AT_LOAD __attribute__((constructor)) static void atLoad(void)
