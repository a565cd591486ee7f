#pragma once
// The Objective-C runtime's C interface, declared by us. On iOS these symbols come
// from libobjc, the hooking loader and Foundation; in the simulator from sim/.
#include <cstddef>
#include <cstdint>

extern "C" {

struct objc_class;
struct objc_object;
struct objc_selector;
struct objc_ivar;
struct objc_method;

typedef struct objc_class* Class;
typedef struct objc_object* id;
typedef const struct objc_selector* SEL;
typedef void (*IMP)(void);
typedef struct objc_ivar* Ivar;
typedef struct objc_method* Method;
// On arm64 the platform's BOOL is the C++ bool; its type code is 'B'.
typedef bool BOOL;

struct objc_super {
  id receiver;
  Class super_class;
};

Class objc_getClass(const char* name);
Class objc_lookUpClass(const char* name);
Class object_getClass(id object);
const char* object_getClassName(id object);
const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
BOOL class_isMetaClass(Class cls);
size_t class_getInstanceSize(Class cls);

BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types);
IMP class_replaceMethod(Class cls, SEL name, IMP imp, const char* types);
Method class_getInstanceMethod(Class cls, SEL name);
Method class_getClassMethod(Class cls, SEL name);
IMP class_getMethodImplementation(Class cls, SEL name);
BOOL class_respondsToSelector(Class cls, SEL name);
IMP method_getImplementation(Method method);
const char* method_getTypeEncoding(Method method);

Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes);
void objc_registerClassPair(Class cls);
BOOL class_addIvar(Class cls, const char* name, size_t size, uint8_t alignment, const char* types);
Ivar class_getInstanceVariable(Class cls, const char* name);
ptrdiff_t ivar_getOffset(Ivar ivar);
const char* ivar_getName(Ivar ivar);
id object_getIvar(id object, Ivar ivar);
void object_setIvar(id object, Ivar ivar, id value);
id class_createInstance(Class cls, size_t extraBytes);
id object_dispose(id object);

SEL sel_registerName(const char* name);
const char* sel_getName(SEL sel);

#if defined(__APPLE__)
// Cast to the exact function type of the method before calling.
void objc_msgSend(void);
void objc_msgSendSuper(void);
#else
// The simulator's dispatch: look the implementation up, then call it directly.
IMP objc_msg_lookup(id receiver, SEL sel);
IMP objc_msg_lookup_super(struct objc_super* super, SEL sel);
// As above, and abort unless `types` (the caller's compile-time encoding) matches
// the encoding the method was registered with.
IMP objc_msg_lookup_typed(id receiver, SEL sel, const char* types);
IMP objc_msg_lookup_super_typed(struct objc_super* super, SEL sel, const char* types);
#endif

// Associated objects: a value attached to an object under a key's address.
enum {
  OBJC_ASSOCIATION_ASSIGN = 0,
  OBJC_ASSOCIATION_RETAIN_NONATOMIC = 1,
  OBJC_ASSOCIATION_RETAIN = 01401,
};
typedef uintptr_t objc_AssociationPolicy;
void objc_setAssociatedObject(id object, const void* key, id value, objc_AssociationPolicy policy);
id objc_getAssociatedObject(id object, const void* key);

// Autorelease pools.
void* objc_autoreleasePoolPush(void);
void objc_autoreleasePoolPop(void* pool);

// The hooking loader.
void MSHookMessageEx(Class cls, SEL sel, IMP replacement, IMP* result);

// Foundation's log; the format is an NSString.
void NSLog(id format, ...);

// The isa of blocks that capture nothing.
extern void* _NSConcreteGlobalBlock[32];

}  // extern "C"

// Nil for object pointers, as the platform spells it.
#ifndef nil
#define nil nullptr
#endif
#ifndef YES
#define YES true
#define NO false
#endif
