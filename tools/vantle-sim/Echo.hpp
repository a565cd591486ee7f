#pragma once
// Values from the command line echoed in messages: cut short and with control
// characters written out, so that a message stays one readable line.
#include <string>
#include <string_view>

namespace vantlesim {

inline constexpr std::size_t kEchoLength = 60;

// Control characters (and DEL) as \n, \t, \r or \xNN; nothing else changes.
std::string escapeControls(std::string_view text);

// The first kEchoLength bytes (never splitting a UTF-8 character) then "...",
// with control characters escaped.
std::string shown(std::string_view text);

}  // namespace vantlesim
