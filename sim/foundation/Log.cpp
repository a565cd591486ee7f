// NSLog: formats like the platform (with %@ for objects) and records the line as
// a system-log event at the current virtual time.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "sim/foundation/Foundation.hpp"
#include "sim/process/Process.hpp"

namespace {

// Nil prints "(null)", strings print their text, and any other object prints its class name in
// angle brackets.
std::string describe(id object) {
  if (object == nullptr) return "(null)";
  if (sim::isString(object)) return sim::stringValue(object);
  return std::string("<") + object_getClassName(object) + ">";
}

// One conversion at a time; `%@` takes an object, the rest go to vsnprintf's rules.
std::string format(const std::string& text, va_list args) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Flags, width, precision and length letters are skipped to find the conversion. "%-5ld" ends
    // at 'd' with the directive "%-5ld".
    size_t end = i + 1;
    while (end < text.size() && std::string_view("-+ #0123456789.lhzjt").find(text[end]) != std::string_view::npos) ++end;
    // A '%' with no conversion after it ends the output, dropping the rest of the format.
    if (end >= text.size()) break;
    char conversion = text[end];
    std::string directive = text.substr(i, end - i + 1);
    char buffer[512];
    // Only 'l' or 'z' read the argument as long. Every other integer directive reads an int.
    bool isLong = directive.find('l') != std::string::npos || directive.find('z') != std::string::npos;
    switch (conversion) {
      case '%': out += '%'; break;
      case '@': out += describe(va_arg(args, id)); break;
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c':
        // The directive is handed to snprintf as its own format, so any output past the 512-byte
        // buffer is cut off.
        if (isLong) std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(args, long));
        else std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(args, int));
        out += buffer;
        break;
      case 'f': case 'F': case 'g': case 'G': case 'e': case 'E':
        std::snprintf(buffer, sizeof buffer, directive.c_str(), va_arg(args, double));
        out += buffer;
        break;
      // Width and flags are ignored for %s, so "%5s" appends the text unpadded.
      case 's': {
        const char* s = va_arg(args, const char*);
        out += s != nullptr ? s : "(null)";
        break;
      }
      case 'p':
        std::snprintf(buffer, sizeof buffer, "%p", va_arg(args, void*));
        out += buffer;
        break;
      default: out += directive; break;  // unknown: shown as written, consuming nothing
    }
    // The loop's ++i then resumes just past the conversion character.
    i = end;
  }
  return out;
}

}  // namespace

extern "C" void NSLog(id formatString, ...) {
  va_list args;
  va_start(args, formatString);
  std::string line = format(sim::stringValue(formatString), args);
  va_end(args);
  // Before a process boots, the line is formatted but dropped. After boot it is recorded in
  // quotes.
  if (sim::Process::isBooted()) sim::Process::current().record("log", "\"" + line + "\"");
}
