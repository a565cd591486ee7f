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
#include "sim/guest/GuestMemory.hpp"
#include "sim/guest/RuntimeCalls.hpp"

namespace sim::guest {

using Kind = VariadicKind;

namespace {

// Walks `format`'s conversions, telling `refuse` what cannot be passed on.
std::vector<Kind> readFormat(const std::string& format, std::string* refused) {
  std::vector<Kind> kinds;
  auto digits = [&](size_t& i) {
    size_t start = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    return i > start;
  };
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    const size_t begin = i;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    if (size_t at = i; digits(at) && at < format.size() && format[at] == '$' && refused->empty())
      *refused = "a positional conversion (" + format.substr(begin, at + 2 - begin) + ")";
    while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr) ++i;
    auto widthOrPrecision = [&] {
      if (i < format.size() && format[i] == '*') {
        kinds.push_back(Kind::Int);
        ++i;
        if (size_t at = i; digits(at) && at < format.size() && format[at] == '$' && refused->empty())
          *refused = "a positional conversion (" + format.substr(begin, at + 1 - begin) + ")";
      }
      digits(i);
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
    else if (conversion == 's')
      kinds.push_back(Kind::String);
    else if (conversion == '@')
      kinds.push_back(Kind::Object);
    else if (conversion == 'p' || conversion == 'S')
      kinds.push_back(Kind::Pointer);
    else if (conversion == 'n') {
      kinds.push_back(Kind::Pointer);
      if (refused->empty()) *refused = "%n, which writes through its argument";
    }
  }
  return kinds;
}

}  // namespace

std::vector<VariadicKind> variadicKinds(const std::string& format) {
  std::string refused;
  return readFormat(format, &refused);
}

std::string refusedConversion(const std::string& format) {
  std::string refused;
  readFormat(format, &refused);
  return refused;
}

namespace {

// Calls `function` with `fixed` arguments from x0 on, then the variadic ones
// that `format` names, read from the caller's stack.
uint64_t callVariadic(Cpu& cpu, const std::string& name, void (*function)(), size_t fixed, const std::string& format,
                      ffi_type* result) {
  Frame frame = cpu.argumentsAtTrap();
  if (std::string refused = refusedConversion(format); !refused.empty())
    fault(cpu.callSite(), name + "'s format holds " + refused + ", which cannot be passed on: \"" + format + "\"");
  std::vector<Kind> kinds = variadicKinds(format);
  const auto stackArgument = [&](size_t i) {
    return ArgumentOf{cpu.callSite(), name + "'s argument for conversion " + std::to_string(i + 1)};
  };
  if (!guestMayRead(reinterpret_cast<uint64_t>(frame.incomingStack), 8 * kinds.size()))
    fault(cpu.callSite(), name + "'s arguments lie outside the guest's memory");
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
      case Kind::String:
      case Kind::Object:
        if (kinds[i] == Kind::String)
          checkedString(values[i].bits, stackArgument(i));
        else
          checkObject(values[i].bits, stackArgument(i));
        [[fallthrough]];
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
  checkObject(frame.x[0], {cpu.callSite(), "NSLog's format"});
  std::string format = sim::stringValue(reinterpret_cast<id>(frame.x[0]));
  callVariadic(cpu, "NSLog", reinterpret_cast<void (*)()>(&NSLog), 1, format, &ffi_type_void);
  cpu.returnFromTrap(Frame{});
}

void printFormat(Cpu& cpu) {
  Frame frame = cpu.argumentsAtTrap();
  const char* format = checkedString(frame.x[2], {cpu.callSite(), "snprintf's format"});
  checkWritable(frame.x[0], frame.x[1], {cpu.callSite(), "snprintf's buffer"});
  Frame result;
  if (format != nullptr) {
    int (*print)(char*, size_t, const char*, ...) = &std::snprintf;
    result.x[0] = static_cast<uint32_t>(
        callVariadic(cpu, "snprintf", reinterpret_cast<void (*)()>(print), 3, format, &ffi_type_sint32));
  }
  cpu.returnFromTrap(result);
}

}  // namespace sim::guest
