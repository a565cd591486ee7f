// NSLog and snprintf for the guest: the variadic arguments, read from the
// guest's stack by their format, passed on as the host's convention wants.
#include "sim/guest/Variadic.hpp"

#include <ffi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "objc/runtime.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/guest/Fault.hpp"
#include "sim/guest/RuntimeCalls.hpp"

namespace sim::guest {

using Kind = VariadicKind;

std::vector<VariadicKind> variadicKinds(const std::string& format) {
  std::vector<Kind> kinds;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr) ++i;
    auto widthOrPrecision = [&] {
      if (i < format.size() && format[i] == '*') {
        kinds.push_back(Kind::Int);
        ++i;
      }
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    };
    widthOrPrecision();
    if (i < format.size() && format[i] == '.') {
      ++i;
      widthOrPrecision();
    }
    int longs = 0;
    bool longDouble = false;
    while (i < format.size() && std::strchr("hlqLzjt", format[i]) != nullptr) {
      if (format[i] == 'L')
        longDouble = true;
      else if (format[i] != 'h')
        ++longs;
      ++i;
    }
    if (i >= format.size()) break;
    char conversion = format[i];
    if (std::strchr("diouxXcC", conversion) != nullptr)
      kinds.push_back(longs > 0 ? Kind::Long : Kind::Int);
    else if (std::strchr("fFeEgGaA", conversion) != nullptr)
      kinds.push_back(longDouble ? Kind::LongDouble : Kind::Double);
    else if (std::strchr("spn@S", conversion) != nullptr)
      kinds.push_back(Kind::Pointer);
  }
  return kinds;
}

namespace {

// Calls `function` with `fixed` arguments from x0 on, then the variadic ones
// that `format` names, read from the caller's stack.
uint64_t callVariadic(Cpu& cpu, void (*function)(), size_t fixed, const std::string& format, ffi_type* result) {
  Frame frame = cpu.argumentsAtTrap();
  std::vector<Kind> kinds = variadicKinds(format);
  std::vector<ffi_type*> types(fixed, &ffi_type_pointer);
  // A size_t count is the only fixed argument that is not a pointer (snprintf's).
  std::vector<uint64_t> fixedValues(frame.x, frame.x + fixed);
  struct Value {
    uint64_t bits = 0;
    int32_t narrow = 0;
    long double wide = 0;
  };
  std::vector<Value> values(kinds.size());
  std::vector<void*> pointers;
  for (size_t i = 0; i < fixed; ++i) pointers.push_back(&fixedValues[i]);
  for (size_t i = 0; i < kinds.size(); ++i) {
    std::memcpy(&values[i].bits, frame.incomingStack + 8 * i, 8);
    switch (kinds[i]) {
      case Kind::Int:
        values[i].narrow = static_cast<int32_t>(values[i].bits);
        types.push_back(&ffi_type_sint32);
        pointers.push_back(&values[i].narrow);
        break;
      case Kind::LongDouble: {
        // On the phone a long double is a double.
        double value = 0;
        std::memcpy(&value, &values[i].bits, 8);
        values[i].wide = value;
        types.push_back(&ffi_type_longdouble);
        pointers.push_back(&values[i].wide);
        break;
      }
      case Kind::Double:
        types.push_back(&ffi_type_double);
        pointers.push_back(&values[i].bits);
        break;
      case Kind::Long:
        types.push_back(&ffi_type_sint64);
        pointers.push_back(&values[i].bits);
        break;
      case Kind::Pointer:
        types.push_back(&ffi_type_pointer);
        pointers.push_back(&values[i].bits);
        break;
    }
  }
  ffi_cif cif;
  if (ffi_prep_cif_var(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(fixed), static_cast<unsigned>(types.size()), result,
                       types.data()) != FFI_OK)
    fault(cpu.callSite(), "a format whose arguments cannot be passed: \"" + format + "\"");
  uint64_t returned = 0;
  ffi_call(&cif, function, &returned, pointers.data());
  return returned;
}

}  // namespace

void logFormat(Cpu& cpu) {
  Frame frame = cpu.argumentsAtTrap();
  std::string format = sim::stringValue(reinterpret_cast<id>(frame.x[0]));
  callVariadic(cpu, reinterpret_cast<void (*)()>(&NSLog), 1, format, &ffi_type_void);
  cpu.returnFromTrap(Frame{});
}

void printFormat(Cpu& cpu) {
  Frame frame = cpu.argumentsAtTrap();
  const char* format = reinterpret_cast<const char*>(frame.x[2]);
  Frame result;
  if (format != nullptr) {
    int (*print)(char*, size_t, const char*, ...) = &std::snprintf;
    result.x[0] =
        static_cast<uint32_t>(callVariadic(cpu, reinterpret_cast<void (*)()>(print), 3, format, &ffi_type_sint32));
  }
  cpu.returnFromTrap(result);
}

}  // namespace sim::guest
