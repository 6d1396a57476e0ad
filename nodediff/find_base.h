// The nodelist a NODEDIFF applies to, among the configured ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace orblex {

struct ConfigState;

// Every file the configured NODELIST lines name: a path without
// wildcards as it is, and for one with "?" or "*" every matching file
// whose name ends in a number (each issue, not only the newest the compile
// takes) and is not a temporary file of such a name, in configuration
// order and then by name, each once.
std::vector<std::string> ConfiguredNodelistFiles(const ConfigState& config);

// Whether the file's first line (without its line end) is firstLine.
bool FileBeginsWith(const std::string& path, std::string_view firstLine);

// The first of ConfiguredNodelistFiles that begins with firstLine and is
// not the file `diff` (a wildcard may match the diff itself, whose first
// line is the same); empty when none does.
std::string FindNodediffBase(const ConfigState& config, std::string_view firstLine, const FileIdentity& diff);

}  // namespace orblex
