// Shared set-up of the tests of the catalog and the layers above it,
// without a screen: a home folder with invented nodelists, an index built
// from them record by record, an entry list with its index reader, and the
// start of what the catalog's code uses (the case map, the timers and a
// test clock).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/index_scan.h"
#include "catalog/levels.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/timer.h"
#include "tests/support/index_records.h"
#include "tests/support/test_support.h"
#include "text/case_map.h"

using namespace orblex;

namespace catalog_test {

// What the program's start-up gives the catalog: the case map of name
// compares and the timers, on a test clock at noon. The test main program
// has given the start state back before each test.
inline void StartCatalog() {
    InitCaseMap();
    InitTimers();
    SetTestClock(12 * 360000);
}

// Nodelist lines joined with CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

inline std::string UpperField1(const std::string& line) {
    std::string k = line.substr(0, line.find(','));
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

// The records the compiler makes of one nodelist text: a zone line gives a
// zone and a net record at its offset, a region line a region record, a
// host line a net record.
inline std::string IndexOf(const std::string& text, std::uint8_t file) {
    std::string index;
    std::size_t at = 0;
    while (at < text.size() && text[at] != '\x1A') {
        std::size_t end = text.find_first_of("\r\n\x1A", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        std::string keyword = UpperField1(line);
        std::string rest = line.find(',') == std::string::npos ? "" : line.substr(line.find(',') + 1);
        auto number = static_cast<std::uint16_t>(std::atol(rest.c_str()));
        auto offset = static_cast<std::int32_t>(at);
        if (keyword == "ZONE") {
            index += IdxRecord(IndexKind::Zone, number, file, offset);
            index += IdxRecord(IndexKind::Net, number, file, offset);
        } else if (keyword == "REGION") {
            index += IdxRecord(IndexKind::Region, number, file, offset);
        } else if (keyword == "HOST") {
            index += IdxRecord(IndexKind::Net, number, file, offset);
        }
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return index;
}

// A home folder with nodelists NL1.TXT, NL2.TXT ... configured in order.
struct Home {
    std::string dir;
    std::vector<std::string> texts;

    explicit Home(const std::string& name) {
        dir = MakeTempDir(name);
        Config().ProgramDir = dir;
        Config().NodelistConfig = NodelistConfigRecord{};
    }
    std::string NodelistPath(std::size_t i) const { return dir + "NL" + std::to_string(i) + ".TXT"; }
    // Adds a nodelist file (configured at the next position).
    void AddNodelist(const std::string& text) {
        texts.push_back(text);
        std::size_t n = texts.size();
        WriteFileBytes(NodelistPath(n), text);
        Config().NodelistConfig.NodelistCount = static_cast<std::uint8_t>(n);
        Config().NodelistConfig.NodelistSpecs[n] = NodelistPath(n);
    }
    // The index of every nodelist added, in position order.
    void WriteIndex() const {
        std::string index;
        for (std::size_t i = 0; i < texts.size(); ++i) index += IndexOf(texts[i], static_cast<std::uint8_t>(i + 1));
        WriteIndexBytes(index);
    }
    void WriteIndexBytes(const std::string& bytes) const { WriteFileBytes(IndexFileName(Config()), bytes); }
};

// An entry list, and an index reader with its buffer.
struct ListStore {
    HeapBlock buffer{IndexBlockBytes};
    EntryList list;
    IndexScan scan;
    ListStore() {
        scan.fileName = IndexFileName(Config());
        scan.blockBuffer = buffer.data();
    }
    // Puts an entry of the number and kind (and boss) after the last.
    BrowserEntry& Add(std::uint16_t number, EntryKind kind, std::uint16_t bossNet = 0, std::uint16_t bossNode = 0) {
        BrowserEntry& e = list[++list.Count];
        e.Number = number;
        e.Kind = kind;
        e.BossNet = bossNet;
        e.BossNode = bossNode;
        return e;
    }
};

}  // namespace catalog_test
