// Invented weekly issues of one net, written by the tests into a home of
// their own, and the history built from them: a node added, its sysop
// changed, a flag added, set Down, removed, listed again. For the tests of
// history/ and the layers above it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "history/history_index.h"
#include "history/history_query.h"
#include "nodelist/config.h"
#include "text/crc16.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"

using namespace orblex;

inline const char* const Dates[] = {"Friday, January 5, 1990",  "Friday, January 12, 1990", "Friday, January 19, 1990",
                             "Friday, January 26, 1990", "Friday, February 2, 1990", "Friday, February 9, 1990",
                             "Friday, February 16, 1990"};

// An issue of week `week` (0 to 6): its first line with the date, the day
// number and the CRC of the lines after it; CR LF; a Ctrl-Z at the end.
inline std::string Issue(int week, const std::vector<std::string>& lines, bool rightCrc = true) {
    std::string body = ";A a net over several weeks\r\n";
    for (const std::string& l : lines) body += l + "\r\n";
    std::uint16_t crc = Crc16Update(0, body);
    if (!rightCrc) crc = static_cast<std::uint16_t>(crc + 1);
    char digits[6];
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(crc));
    return ";A Test Network Nodelist for " + std::string(Dates[week]) + " -- Day number " +
           std::to_string(5 + 7 * week) + " : " + digits + "\r\n" + body + "\x1A";
}

inline std::string IssueName(int week) {
    char name[32];
    std::snprintf(name, sizeof name, "NODELIST.%03d", 5 + 7 * week);
    return name;
}

inline const std::string Zone = "Zone,1,Test_Zone,Somewhere,Zed_Coordinator,1-555-0000,9600,CM";
inline const std::string Host = "Host,100,Test_Net,Town,Nell_Host,1-555-1000,9600,CM";
inline const std::string Node1 = ",1,First_BBS,Town,Ann_One,1-555-1001,9600,CM,XA";
inline const std::string Node2 = ",2,Second_BBS,Town,Bob_Two,1-555-1002,9600,CM";

class History : public ::testing::Test {
protected:
    TestHome home{"history-"};
    ConfigState config;
    void SetUp() override {
        config.ProgramDir = home.dir;
        config.NodelistConfig.NodelistCount = 1;
        config.NodelistConfig.NodelistSpecs[1] = home.dir + "NODELIST.*";
        config.NodelistConfig.Networks[1].Domain = "testnet";
    }
    void Write(int week, const std::vector<std::string>& lines, bool rightCrc = true) {
        WriteFileBytes(home.dir + IssueName(week), Issue(week, lines, rightCrc));
    }
    HistoryOutcome Update() {
        HistoryOutcome outcome = UpdateHistoryIndex(config);
        EXPECT_TRUE(outcome.Written) << outcome.CreateProblem;
        return outcome;
    }
    std::vector<HistoryRow> HistoryOf(std::uint16_t node, HistoryView& view) {
        std::string problem;
        EXPECT_TRUE(OpenHistory(config, view, problem)) << problem;
        NodeAddress a;
        a.zone = 1;
        a.net = 100;
        a.node = node;
        return AddressHistory(config, view, a);
    }
    // The weeks of one node: added, its sysop changed, a flag added, set
    // Down, removed, listed again.
    void WriteWeeks() {
        Write(0, {Zone, Host, Node1});
        Write(1, {Zone, Host, Node1, ",3,Third_BBS,Town,Cy_Three,1-555-1003,9600,CM"});
        Write(2, {Zone, Host, Node1, ",3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM"});
        Write(3, {Zone, Host, Node1, ",3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN"});
        Write(4, {Zone, Host, Node1, "Down,3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN"});
        Write(5, {Zone, Host, Node1});
        Write(6, {Zone, Host, Node1, ",3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN"});
    }
};
