// The catalog's levels over an index the compiler made of a real list
// (the browser's layer is the lowest that has both the catalog and the
// compiler).
#include <gtest/gtest.h>

#include <string>

#include "catalog/levels.h"
#include "compiler/compiler.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;

namespace {

class CompiledLevels : public ::testing::Test {
protected:
    void SetUp() override { StartCatalog(); }
};

// The 1986 list has no zone line at all: its 21 regions and 71 nets are
// the nets of its zone 0 entry.
TEST_F(CompiledLevels, TheList1986IsBrowsableThroughZoneZero) {
    std::string shared = SharedNodelists();
    std::string path = shared.empty() ? "" : shared + "/fidonet-1986/NODELIST.276";
    if (path.empty() || ReadFileBytes(path).empty()) GTEST_SKIP() << "the shared 1986 nodelist is not present";
    Home home("load-1986");
    Config().NodelistConfig.NodelistCount = 1;
    Config().NodelistConfig.NodelistSpecs[1] = path;
    testing::internal::CaptureStdout();
    int code = CompileNodelistsPlain(Config());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    // The regions and hosts of the file, counted from its text.
    std::string text = ReadFileBytes(path);
    std::size_t regions = 0, hosts = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string keyword = UpperField1(text.substr(at, end - at));
        regions += keyword == "REGION";
        hosts += keyword == "HOST";
        at = end + 1;
    }
    ASSERT_GT(regions + hosts, 0u);

    ListStore s;
    LoadZones(Config(), s.list, s.scan);
    ASSERT_EQ(s.list.Count, 1u);
    EXPECT_EQ(s.list[1].Number, 0);
    EXPECT_EQ(s.list[1].Kind, EntryKind::Zone);
    EXPECT_EQ(s.list[1].SystemName.str(), "NODELIST.276");
    LoadNetsOfZone(Config(), s.list, s.scan, 0, s.list[1].FileNumber);
    EXPECT_EQ(s.list.Count, regions + hosts);
    EXPECT_FALSE(s.list.IndexMismatch);
    std::uint32_t named = 0;
    for (std::uint32_t i = 1; i <= s.list.Count; ++i) named += !s.list[i].SysopName.empty();
    EXPECT_EQ(named, s.list.Count);
    const BrowserEntry net = s.list[2];
    LoadNodesOfNet(Config(), s.list, s.scan, 0, net.Number, net.FileNumber);
    EXPECT_GT(s.list.Count, 1u);
    EXPECT_EQ(s.list[1].SysopName, net.SysopName);
}

}  // namespace
