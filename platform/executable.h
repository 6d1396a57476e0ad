// Where the program lives.
#pragma once

#include <string>

namespace orblex {

// Absolute path of the running executable (/proc/self/exe), links
// resolved, letter case kept.
std::string ExecutablePath();
// Value of an environment variable, or empty.
std::string EnvironmentValue(const char* name);

}  // namespace orblex
