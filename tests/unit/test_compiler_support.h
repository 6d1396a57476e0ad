// What the compiler's tests share: the plain compile run with its output
// captured, and pieces of the models they check the index against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/compiler.h"
#include "nodelist/config.h"
#include "platform/timer.h"
#include "text/case_map.h"

namespace compiler_support {

// What the program's start-up gives the compiler: the case map of the
// keywords and the timers (the compile's stopwatch). No screen: the core
// writes through its sink.
inline void StartCompiler() {
    orblex::InitCaseMap();
    orblex::InitTimers();
}

// CompileNodelistsPlain with its exit code, standard output and error.
struct PlainRun {
    int code;
    std::string out;
    std::string err;
};
inline PlainRun RunPlain() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = orblex::CompileNodelistsPlain(orblex::Config());
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
}

// The net of a Boss line's address, read as the address parser reads it
// (a domain after "@" goes, characters that cannot belong to an address
// are left out; the net stands between the first ":", when there is one,
// and the next "/"): 0 when there is none. Above is set when a number of
// the address is above 65535.
inline std::uint16_t ModelBossNet(std::string_view field, bool& above) {
    field = field.substr(0, field.find('@'));
    std::string kept;
    for (char c : field)
        if ((c >= '0' && c <= '9') || c == ':' || c == '/' || c == '.') kept += c;
    above = false;
    std::uint64_t run = 0;
    for (char c : kept) {
        run = c >= '0' && c <= '9' ? std::min<std::uint64_t>(run * 10 + static_cast<std::uint64_t>(c - '0'), 100000) : 0;
        if (run > 65535) above = true;
    }
    std::size_t colon = kept.find(':');
    std::size_t from = colon == std::string::npos ? 0 : colon + 1;
    std::size_t slash = kept.find('/', from);
    if (slash == std::string::npos) return 0;
    std::uint32_t net = 0;
    for (std::size_t i = from; i < slash && kept[i] >= '0' && kept[i] <= '9'; ++i)
        net = std::min<std::uint32_t>(net * 10 + static_cast<std::uint32_t>(kept[i] - '0'), 100000);
    return above ? 0 : static_cast<std::uint16_t>(net);
}

}  // namespace compiler_support
