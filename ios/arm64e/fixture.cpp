// A small library holding every kind of pointer the arm64e step handles, for
// ios/arm64e/test-pac-fixups. Built with -DWRONG_SIGNING, one pointer asks for
// another discriminator than the objects built without it.
extern "C" int strcmp(const char* a, const char* b);
extern "C" double trunc(double value);
extern "C" void* _NSConcreteGlobalBlock[32];

#ifdef WRONG_SIGNING
#define DISCRIMINATOR 0x1235
#else
#define DISCRIMINATOR 0x1234
#endif

namespace {
int first(const char* text) { return strcmp(text, "first"); }
int second(const char* text) { return strcmp(text, "second"); }
}  // namespace

struct Custom {
  void* isa;
  int (*__ptrauth(1 /* IB */, 1 /* address diversity */, DISCRIMINATOR) call)(const char*);
};

#define EXPORTED extern "C" __attribute__((visibility("default")))
// Function pointers in data: signed IA, discriminator 0, by the loader.
EXPORTED int (*const table[])(const char*) = {first, second};
// An imported function's address, signed the same way: a signed bind.
EXPORTED int (*const imported)(const char*, const char*) = strcmp;
// A pointer with its own schema beside a plain one to imported data.
EXPORTED Custom custom{&_NSConcreteGlobalBlock[0], first};
// Plain pointers: one to our own data, one to imported data.
EXPORTED const void* const plain[] = {&table, &_NSConcreteGlobalBlock[1]};
// Calls through two linker stubs.
EXPORTED int call(const char* text, double value) {
  return strcmp(text, "call") + custom.call(text) + static_cast<int>(trunc(value));
}
