// The setup commands over the places: --where names the configuration and
// the index directory, --init writes the example configuration once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/setup_command.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/executable.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_nodelist_places.h"

using namespace orblex;
using nodelist_places::Places;

namespace {

TEST_F(Places, WhereNamesTheConfigurationAndTheIndexDirectory) {
    SetupResult where = WhereCommand();
    EXPECT_EQ(where.code, 0);
    EXPECT_EQ(where.output, dir + "home/.config/orblex/orblex.cfg\n" + dir + "home/.cache/orblex\n");
    EXPECT_EQ(where.error, "");

    setenv("XDG_CONFIG_HOME", (dir + "c").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir + "k/").c_str(), 1);
    EXPECT_EQ(WhereCommand().output, dir + "c/orblex/orblex.cfg\n" + dir + "k/orblex\n");

    setenv("ORBLEX_HOME", (dir + "fido/").c_str(), 1);
    std::string exe = ExecutablePath();
    EXPECT_EQ(WhereCommand().output, dir + "fido/" + exe.substr(exe.rfind('/') + 1) + ".cfg\n" + dir + "fido\n");
}

// --init writes the example configuration at the XDG place, in a folder of
// mode 700 made for it, and the program then reads it; a second --init and
// an --init over a file of the user's own change nothing.
TEST_F(Places, InitWritesOnceAndNeverOverAConfiguration) {
    const std::string file = dir + "home/.config/orblex/orblex.cfg";
    SetupResult first = InitCommand();
    EXPECT_EQ(first.code, 0) << first.error;
    EXPECT_EQ(first.output, "Wrote a configuration to " + file +
                                "\nEdit its NODELIST lines to name your nodelists, then run orblex.\n");
    EXPECT_EQ(ReadFileBytes(file), InitConfigurationText);
    EXPECT_EQ(ModeOf(dir + "home/.config"), 0700u);
    EXPECT_EQ(ModeOf(dir + "home/.config/orblex"), 0700u);

    std::string problem;
    ASSERT_TRUE(ReadConfiguration(Config(), problem)) << problem;
    ASSERT_EQ(Config().NodelistConfig.NodelistCount, 1);
    EXPECT_EQ(Config().NodelistConfig.NodelistSpecs[1], dir + "home/nodelist/NODELIST.*");

    WriteFileBytes(file, "NODELIST /mine/NODELIST.*\n");
    SetupResult second = InitCommand();
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.output, "");
    EXPECT_EQ(second.error, "a configuration exists already at " + file + "; it is left as it is");
    EXPECT_EQ(ReadFileBytes(file), "NODELIST /mine/NODELIST.*\n");
}

// With ORBLEX_HOME, --init writes the file that the program reads there.
TEST_F(Places, InitWithTheHomeVariableWritesThereAndRefusesAnExistingFile) {
    setenv("ORBLEX_HOME", (dir + "fido").c_str(), 1);
    std::string exe = ExecutablePath();
    const std::string file = dir + "fido/" + exe.substr(exe.rfind('/') + 1) + ".cfg";
    EXPECT_EQ(InitCommand().code, 0);
    EXPECT_EQ(ReadFileBytes(file), InitConfigurationText);
    EXPECT_FALSE(std::filesystem::exists(dir + "home/.config")) << "the XDG place is not in use";
    EXPECT_EQ(InitCommand().code, 1);
    EXPECT_EQ(ReadFileBytes(file), InitConfigurationText);
}

TEST_F(Places, InitThatCannotWriteLeavesNothing) {
    // The configuration's folder is a file.
    std::filesystem::create_directories(dir + "home/.config");
    WriteFileBytes(dir + "home/.config/orblex", "not a folder");
    SetupResult r = InitCommand();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.error.find("cannot create the directory " + dir + "home/.config/orblex"), std::string::npos)
        << r.error;
    EXPECT_EQ(ReadFileBytes(dir + "home/.config/orblex"), "not a folder");
}

// The example configuration that is installed is the text --init writes.
TEST(InitConfiguration, IsTheExampleConfiguration) {
    EXPECT_EQ(ReadFileBytes(std::string(ORBLEX_SOURCE_DIR) + "/examples/orblex.cfg"), InitConfigurationText);
}

}  // namespace
