#include "sim/guest/Imports.hpp"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "CoreFoundation/Number.hpp"
#include "CoreFoundation/Preferences.hpp"
#include "CoreFoundation/String.hpp"
#include "objc/runtime.hpp"
#include "sim/guest/Bridge.hpp"
#include "sim/guest/Fault.hpp"
#include "sim/guest/GuestMemory.hpp"
#include "sim/guest/RuntimeCalls.hpp"

namespace sim::guest {
namespace {

// The stack protector's guard. Its value only has to be fixed for the run.
uint64_t stackGuard = 0x2f8a3c5e91d7b640;

void stackSmashed(Cpu& cpu) {
  fault(cpu.callSite(), "the stack protector found this function's frame overwritten");
}
void lazyBinder(Cpu& cpu) { fault(cpu.callSite(), "a lazy bind was reached, but every bind is made at load"); }

// CFNumberGetValue writes as many bytes as its type names (CFNumber.h's
// types 1 to 16); the destination is checked for them first.
Boolean numberGetValue(CFNumberRef number, CFNumberType type, void* value) {
  static constexpr unsigned char kSizes[] = {0, 1, 2, 4, 8, 4, 8, 1, 2, 4, 8, 8, 4, 8, 8, 8, 8};
  const size_t size = type > 0 && type < CFNumberType{sizeof kSizes} ? kSizes[type] : 8;
  checkWritable(reinterpret_cast<uint64_t>(value), size,
                {Cpu::instance().callSite(), "CFNumberGetValue's argument 3"});
  return CFNumberGetValue(number, type, value);
}

struct Function {
  HostFunction host;
  const char* encoding;  // C types as the runtime's type encodings spell them
};

template <typename F>
HostFunction host(F* function) {
  return reinterpret_cast<HostFunction>(function);
}

const std::unordered_map<std::string, Function>& functions() {
  static const auto* table = new std::unordered_map<std::string, Function>{
      {"CFBooleanGetTypeID", {host(&CFBooleanGetTypeID), "Q"}},
      {"CFBooleanGetValue", {host(&CFBooleanGetValue), "C^v"}},
      {"CFGetTypeID", {host(&CFGetTypeID), "Q^v"}},
      {"CFNumberGetTypeID", {host(&CFNumberGetTypeID), "Q"}},
      {"CFNumberGetValue", {host(&numberGetValue), "C^vq^v"}},
      {"CFNumberIsFloatType", {host(&CFNumberIsFloatType), "C^v"}},
      {"CFPreferencesAppSynchronize", {host(&CFPreferencesAppSynchronize), "C^v"}},
      {"CFPreferencesCopyAppValue", {host(&CFPreferencesCopyAppValue), "^v^v^v"}},
      {"CFRelease", {host(&CFRelease), "v^v"}},
      {"CFStringGetLength", {host(&CFStringGetLength), "q^v"}},
      {"CFStringGetTypeID", {host(&CFStringGetTypeID), "Q"}},
      {"class_addIvar", {host(&class_addIvar), "B#*QC*"}},
      {"class_getInstanceVariable", {host(&class_getInstanceVariable), "^v#*"}},
      {"ivar_getOffset", {host(&ivar_getOffset), "q^v"}},
      {"objc_allocateClassPair", {host(&objc_allocateClassPair), "##*Q"}},
      {"objc_autoreleasePoolPop", {host(&objc_autoreleasePoolPop), "v^v"}},
      {"objc_autoreleasePoolPush", {host(&objc_autoreleasePoolPush), "^v"}},
      {"objc_getAssociatedObject", {host(&objc_getAssociatedObject), "@@^v"}},
      {"objc_setAssociatedObject", {host(&objc_setAssociatedObject), "v@^v@Q"}},
      {"objc_getClass", {host(&objc_getClass), "#*"}},
      {"objc_lookUpClass", {host(&objc_lookUpClass), "#*"}},
      {"objc_registerClassPair", {host(&objc_registerClassPair), "v#"}},
      {"object_getClass", {host(&object_getClass), "#@"}},
      {"sel_registerName", {host(&sel_registerName), ":*"}},
      {"strcmp", {host(static_cast<int (*)(const char*, const char*)>(&std::strcmp)), "i**"}},
      {"trunc", {host(static_cast<double (*)(double)>(&std::trunc)), "dd"}},
  };
  return *table;
}

const std::unordered_map<std::string, Cpu::TrapHandler>& specials() {
  static const auto* table = new std::unordered_map<std::string, Cpu::TrapHandler>{
      {"objc_msgSend", sendMessage},    {"objc_msgSendSuper", sendMessageSuper},
      {"class_addMethod", addMethod},   {"class_replaceMethod", replaceMethod},
      {"MSHookMessageEx", hookMessage}, {"NSLog", logFormat},
      {"snprintf", printFormat},        {"__stack_chk_fail", stackSmashed},
      {"dyld_stub_binder", lazyBinder},
  };
  return *table;
}

const std::unordered_map<std::string, uint64_t>& data() {
  static const auto* table = new std::unordered_map<std::string, uint64_t>{
      {"_NSConcreteGlobalBlock", reinterpret_cast<uint64_t>(&_NSConcreteGlobalBlock[0])},
      {"__stack_chk_guard", reinterpret_cast<uint64_t>(&stackGuard)},
  };
  return *table;
}

}  // namespace

std::optional<uint64_t> importAddress(const std::string& symbol) {
  // Mach-O prefixes every C name with an underscore; dyld's own binder has none.
  if (symbol.empty()) return std::nullopt;
  const std::string name = symbol.front() == '_' ? symbol.substr(1) : symbol;
  static auto* bound = new std::unordered_map<std::string, uint64_t>;
  if (auto found = bound->find(name); found != bound->end()) return found->second;
  std::optional<uint64_t> address;
  if (auto found = data().find(name); found != data().end()) address = found->second;
  if (auto found = functions().find(name); found != functions().end())
    address = guestCallable(found->second.host, found->second.encoding, name);
  if (auto found = specials().find(name); found != specials().end())
    address = Cpu::instance().addTrap(name, found->second);
  if (address) bound->emplace(name, *address);
  return address;
}

}  // namespace sim::guest
