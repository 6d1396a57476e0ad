// The CRC check as a compile shows it: good, damaged, LF-only, mixed and
// numberless lists, the mismatch named in the plain form, on standard
// error and on a row of its own in the compile window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "compile_window/compile_window.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "tests/support/start_screen.h"
#include "tests/support/screen_cells.h"
#include "tests/unit/test_compiler_crc_model.h"

using namespace orblex;
using namespace compiler_crc;

namespace {

std::string TrimEnd(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::vector<std::string> WindowRows;
void TakeWindowRows() {
    WindowRows.clear();
    int h = Video().HalfScreenCols;
    for (int y = 3; y <= 22; ++y) WindowRows.push_back(TrimEnd(CellsText(h - 29, h + 29, y)));
}

class CompileWindowCheck : public CompileCheck {
protected:
    void SetUp() override {
        CompileCheck::SetUp();
        StartProgramScreen(80, 25);
        HideCursor();
        WindowRows.clear();
        CompileWindowHooks().CompileWindowShown = &TakeWindowRows;
    }
};

TEST_F(CompileWindowCheck, GoodDamagedLfOnlyMixedAndNumberlessLists) {
    std::string crlfBody = NetList(Crlf, 12);
    std::uint16_t good = Crc16Reference(0, crlfBody);
    std::string goodList = WithHeader(NumberedHeader(good), "\r\n", crlfBody);
    // One letter of a node line changed: the same index, another CRC.
    std::string damaged = goodList;
    std::size_t at = damaged.find("Node_", damaged.size() / 2);
    ASSERT_NE(at, std::string::npos);
    damaged[at] = 'M';
    std::uint16_t damagedCrc = ModelCrc(damaged);
    ASSERT_NE(damagedCrc, good);
    std::string lfOnly = WithHeader(NumberedHeader(good), "\n", NetList([](std::size_t) { return "\n"; }, 12));
    std::string mixed = WithHeader(NumberedHeader(good), "\n",
                                   NetList([](std::size_t i) { return i % 2 ? "\n" : "\r\n"; }, 12));
    std::string numberless = WithHeader(";A Test Nodelist for Friday, December 27, 1996 -- Day number 362", "\r\n",
                                        damaged.substr(damaged.find('\n') + 1));
    numberless.pop_back();   // the Ctrl-Z of the damaged list stays the end

    auto digits = [](std::uint16_t v) {
        std::string d = std::to_string(v);
        return std::string(5 - d.size(), '0') + d;
    };
    std::string numbers = ": first line " + digits(good) + ", contents " + digits(damagedCrc);
    struct Case {
        const char* name;
        std::string bytes;
        bool mismatch;
    };
    const Case cases[] = {{"good", goodList, false},
                          {"one byte changed", damaged, true},
                          {"LF only", lfOnly, false},
                          {"mixed line ends", mixed, false},
                          {"no number, one byte changed", numberless, false}};
    WriteFileBytes(dir + "N.362", goodList);
    ConfigureOne("N.362");
    ASSERT_EQ(RunPlain().code, 0);
    std::string goodIndex = ReadFileBytes(dir + "orblex.idx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(dir + "N.362", c.bytes);
        PlainRun run = RunPlain();
        std::string line = " " + Bullet + " CRC mismatch in N.362" + numbers + "\n";
        if (c.mismatch) {
            EXPECT_EQ(run.code, 3);
            EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
            EXPECT_EQ(run.err, "orblex: N.362: CRC mismatch" + numbers + "\n");
        } else {
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(run.out.find("CRC"), std::string::npos) << run.out;
            EXPECT_EQ(run.err, "");
        }
        // The list is compiled all the same.
        EXPECT_NE(run.out.find("Totals: Zones: 1  Regions: 0  Nets: 13  Nodes: 36"), std::string::npos) << run.out;
        if (c.bytes.size() == goodList.size()) {
            EXPECT_EQ(ReadFileBytes(dir + "orblex.idx"), goodIndex);
        }

        // The compile window shows the same line, on a row of its own.
        CompileNodelists(Config(), true);
        std::vector<std::string>::iterator row =
            std::find(WindowRows.begin(), WindowRows.end(), " \xFE CRC mismatch in N.362" + numbers);
        EXPECT_EQ(row != WindowRows.end(), c.mismatch) << ::testing::PrintToString(WindowRows);
    }
}

}  // namespace
