#pragma once

#include <string>

namespace sim::render {

// Returns the text with every ill-formed UTF-8 sequence replaced by U+FFFD.
// Cairo puts a context or scaled font into a permanent error state when handed
// invalid UTF-8, so all text is cleaned before it reaches Cairo.
std::string validUtf8(const std::string& text);

}  // namespace sim::render
