#pragma once
// The imports that cannot be called by their C type alone: message sends, which
// take their types from the method reached; the runtime functions that take or
// give implementations, which must be bridged; and the variadic ones, whose
// arguments are found by their format.
#include <string>

#include "objc/runtime.hpp"
#include "sim/guest/Cpu.hpp"

namespace sim::guest {

// "-[Class selector]" or "+[Class selector]", for faults.
std::string methodName(Class cls, SEL sel);

void sendMessage(Cpu& cpu);
void sendMessageSuper(Cpu& cpu);
void addMethod(Cpu& cpu);
void replaceMethod(Cpu& cpu);
void hookMessage(Cpu& cpu);
void logFormat(Cpu& cpu);
void printFormat(Cpu& cpu);

}  // namespace sim::guest
