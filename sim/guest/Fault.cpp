#include "sim/guest/Fault.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace sim::guest {
namespace {

FaultHandler& handler() {
  static FaultHandler current;
  return current;
}

Symbolizer& symbolizer() {
  static Symbolizer current;
  return current;
}

}  // namespace

void setFaultHandler(FaultHandler next) { handler() = std::move(next); }
void setSymbolizer(Symbolizer next) { symbolizer() = std::move(next); }

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIx64, value);
  return text;
}

std::string describeAddress(uint64_t address) {
  std::string described = hex(address);
  if (symbolizer()) {
    std::string symbol = symbolizer()(address);
    if (!symbol.empty()) described += " (" + symbol + ")";
  }
  return described;
}

void fault(uint64_t address, const std::string& what) {
  const std::string line = "guest fault at " + describeAddress(address) + ": " + what;
  if (handler()) handler()(line);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(nullptr);
  std::exit(kGuestFaultStatus);
}

}  // namespace sim::guest
