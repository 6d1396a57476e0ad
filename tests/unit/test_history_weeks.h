// Invented weekly issues of one net, written by the tests into a home of
// their own, and the history built from them: a node added, its sysop
// changed, a flag added, set Down, removed, listed again. For the tests of
// history/ and the layers above it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/search.h"
#include "history/history_index.h"
#include "history/history_query.h"
#include "nodelist/config.h"
#include "text/crc16.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"

using namespace orblex;

// The date of day `day` of 1990 as a first line writes it (the days of
// the weeks here are Fridays).
inline std::string DateText(int day) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    while (day > lengths[month]) day -= lengths[month++];
    return std::string("Friday, ") + months[month] + " " + std::to_string(day) + ", 1990";
}

// An issue of week `week` (0 to 51): its first line with the date, the day
// number and the CRC of the lines after it; CR LF; a Ctrl-Z at the end.
inline std::string Issue(int week, const std::vector<std::string>& lines, bool rightCrc = true) {
    std::string body = ";A a net over several weeks\r\n";
    for (const std::string& l : lines) body += l + "\r\n";
    std::uint16_t crc = Crc16Update(0, body);
    if (!rightCrc) crc = static_cast<std::uint16_t>(crc + 1);
    char digits[6];
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(crc));
    return ";A Test Network Nodelist for " + DateText(5 + 7 * week) + " -- Day number " +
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
    // Week `week` of a net of `nodes` nodes whose sysops all change every
    // week, node 2 listed only in the even weeks: each issue's events are
    // as many as its first's.
    void WriteBusyWeek(int week, int nodes = 40) {
        std::vector<std::string> lines{Zone, Host};
        for (int n = 1; n <= nodes; ++n) {
            if (n == 2 && week % 2 == 1) continue;
            lines.push_back(std::string(",").append(std::to_string(n)).append(",System_").append(std::to_string(n))
                                .append(",Town,Sysop_").append(std::to_string(n)).append("_Week_")
                                .append(std::to_string(week)).append(",1-555-0000,9600,CM"));
        }
        Write(week, lines);
    }
    // Everything the history answers of the network: each node's history
    // and what changed between each two issues held one after the other
    // (and in the first), as text.
    std::string Answers(const ConfigState& c, int nodes = 40) {
        HistoryView view;
        std::string problem;
        if (!OpenHistory(c, view, problem)) return "no history: " + problem;
        std::string out;
        auto rowText = [](const HistoryRow& r) {
            // (Appended piece by piece: GCC 12 misreads the one long sum.)
            std::string t = FormatAddress(r.Address);
            for (std::string_view part : {std::string_view(" "), HistoryChangeWord(r.Change), std::string_view(" ")}) t += part;
            t += std::to_string(r.Issue->Day);
            t += " [";
            t += r.OldLine;
            t += "] [";
            t += r.Line;
            t += "]";
            for (const FieldChange& f : r.Fields) {
                t += " ";
                t += f.Field;
                t += ":";
                t += f.Old;
                t += ">";
                t += f.New;
            }
            return t + "\n";
        };
        for (int node = 0; node <= nodes + 1; ++node) {
            NodeAddress a;
            a.zone = 1;
            a.net = 100;
            a.node = static_cast<std::uint16_t>(node);
            for (const HistoryRow& r : AddressHistory(c, view, a)) out += rowText(r);
        }
        for (const HistoryNetwork& n : view.Directory.Networks) {
            std::size_t held = n.HeldCount();
            for (std::size_t k = 0; k < held; ++k) {
                out += "changes to " + std::to_string(k) + "\n";
                for (const HistoryRow& r : ChangesBetween(view, n, k == 0 ? NoIssue : k - 1, k)) out += rowText(r);
            }
            if (held > 2)
                for (const HistoryRow& r : ChangesBetween(view, n, 0, held - 1)) out += rowText(r);
        }
        return out;
    }
    // The answers of a history built anew from the files the home holds now.
    std::string FreshAnswers(int nodes = 40) {
        std::string fresh = home.dir + "fresh/";
        std::filesystem::remove_all(fresh);
        std::filesystem::create_directories(fresh);
        for (const auto& e : std::filesystem::directory_iterator(home.dir))
            if (e.path().filename().string().starts_with("NODELIST."))
                std::filesystem::copy_file(e.path(), fresh + e.path().filename().string());
        ConfigState c = config;
        c.ProgramDir = fresh;
        c.NodelistConfig.NodelistSpecs[1] = fresh + "NODELIST.*";
        HistoryOutcome outcome = UpdateHistoryIndex(c);
        EXPECT_TRUE(outcome.Written);
        std::string answers = Answers(c, nodes);
        // (The paths name the other folder; the answers here hold none.)
        return answers;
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
