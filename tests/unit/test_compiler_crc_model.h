// What the CRC tests of the compiler and of the compile window share: the
// plain model of the bytes a nodelist's CRC covers, lists of nets and
// nodes with chosen line ends and headers, and the fixture of a compile in
// a home of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "nodelist/config.h"
#include "platform/clock.h"
#include "tests/support/test_home.h"
#include "tests/unit/test_compiler_support.h"
#include "text/crc16.h"

namespace compiler_crc {

using namespace orblex;

// The plain model: the bytes a nodelist's CRC covers, after the first
// line's end (CR LF, CR or LF) up to a Ctrl-Z, each line end as CR LF.
inline std::string CoveredBytes(const std::string& file) {
    std::size_t n = file.size(), i = 0;
    while (i < n && file[i] != '\r' && file[i] != '\n' && file[i] != '\x1A') ++i;
    if (i == n || file[i] == '\x1A') return "";
    i += (file[i] == '\r' && i + 1 < n && file[i + 1] == '\n') ? 2 : 1;
    std::string out;
    for (; i < n && file[i] != '\x1A'; ++i) {
        char c = file[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < n && file[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

inline std::uint16_t ModelCrc(const std::string& file) { return Crc16Reference(0, CoveredBytes(file)); }

// Lines of node entries, joined by the line end that `end` gives for each.
template <typename EndOf>
std::string Lines(std::size_t count, EndOf end) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += ",";
        out += std::to_string(i + 1);
        out += ",Node_" + std::to_string(i * 7 % 97) + ",Some_Town,Ann_Example,49-1-" + std::to_string(i) + ",9600,CM";
        out += end(i);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The glyph of the compile's bullet, and the plain run.
const std::string Bullet = "\xE2\x96\xA0";   // the glyph of byte FEh in UTF-8

using compiler_support::PlainRun;
using compiler_support::RunPlain;

// A list of one zone with nets and nodes, its line ends from `end`, its
// header's number given (or none); the number of a list of its contents
// is the CRC of its CR LF form.
template <typename EndOf>
inline std::string NetList(EndOf end, std::size_t hosts) {
    std::string body = "Zone,2,Zone_Two,Somewhere,Ann_Example,49-1-1,9600,CM" + std::string(end(0));
    for (std::size_t h = 0; h < hosts; ++h) {
        body += "Host," + std::to_string(100 + h) + ",Net_" + std::to_string(h) + ",Town,Cai_Example,49-3-3,9600,CM";
        body += end(h);
        body += Lines(3, end);
    }
    return body;
}

inline std::string WithHeader(const std::string& firstLine, const std::string& lineEnd, const std::string& body) {
    return firstLine + lineEnd + body + "\x1A";
}

inline std::string NumberedHeader(std::uint16_t crc) {
    std::string digits = std::to_string(crc);
    return ";A Test Nodelist for Friday, December 27, 1996 -- Day number 362 : " + std::string(5 - digits.size(), '0') + digits;
}

inline std::string Crlf(std::size_t) { return "\r\n"; }

class CompileCheck : public ::testing::Test {
protected:
    TestHome home{"crc-"};
    const std::string& dir = home.dir;

    void SetUp() override {
        SetTestClock(12 * 360000);
        SetTestClockIdleStep(5);
        compiler_support::StartCompiler();
    }
    void ConfigureOne(const std::string& nodelist) {
        Config().NodelistConfig = NodelistConfigRecord{};
        Config().NodelistConfig.NodelistCount = 1;
        Config().NodelistConfig.NodelistSpecs[1] = nodelist;
    }
};


}  // namespace compiler_crc
