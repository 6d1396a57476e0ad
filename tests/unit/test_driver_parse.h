// The command line of a driver test: the words after "orblex", parsed as
// main parses argv.
#pragma once

#include <string>
#include <vector>

#include "driver/command_line.h"

inline orblex::CommandLine Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "orblex");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return orblex::ParseCommandLine(static_cast<int>(words.size()), argv.data());
}
