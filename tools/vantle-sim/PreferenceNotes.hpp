#pragma once
// Values the library takes but a person may not mean (an alert level it never
// reaches, a style with no view, a colour it cannot read): one note each, saying
// what the library will do with it. Nothing here refuses a value.
#include <string>
#include <vector>

#include "sim/preferences/Conversions.hpp"

namespace vantlesim {

std::vector<std::string> preferenceNotes(const sim::preferences::Preferences& entries);

}  // namespace vantlesim
