// Where the configuration and the index files are (ORBLEX_HOME, the
// executable's directory, the XDG places), how a configured path is placed,
// and the set-up commands --where and --init that show and start them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/resolve.h"
#include "platform/executable.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_nodelist_places.h"

using namespace orblex;

using nodelist_places::Places;

namespace {

// ---------------------------------------------------------------------------
// The order of the places, from the environment as given.

TEST(FindLocations, Table) {
    // The looked list holds the configuration files in the order they are considered, ending with
    // the one chosen.
    struct Case {
        const char* name;
        LocationEnvironment env;
        HomeKind kind;
        std::string programDir;
        std::string configFile;
        std::vector<std::string> looked;
    };
    // Builds the environment as plain values, so no variable is changed and nothing has to exist
    // under /opt/orblex. Whether a configuration lies beside the program is passed in as a flag
    // for the same reason.
    auto env = [](std::string orblexHome, bool beside, std::string config, std::string cache) {
        LocationEnvironment e;
        e.orblexHome = std::move(orblexHome);
        e.executableDir = "/opt/orblex/";
        e.executableName = "orblex";
        e.executableDirHoldsConfig = beside;
        e.xdgConfigHome = std::move(config);
        e.xdgCacheHome = std::move(cache);
        e.home = "/home/fido";
        return e;
    };
    // Two copies of the program under another name, one with its configuration beside it and one
    // without. The name changes the file looked for beside the executable, nl.cfg, but not the XDG
    // file, which stays orblex.cfg.
    LocationEnvironment copy = env("", true, "", "");
    copy.executableName = "nl";
    LocationEnvironment copyElsewhere = env("", false, "", "");
    copyElsewhere.executableName = "nl";
    LocationEnvironment slashHome = env("", false, "", "");
    slashHome.home = "/home/fido/";
    // ORBLEX_HOME ends the search at once, so its cases list one place, and so do those with a
    // configuration beside the program. The XDG cases list two, because that place is reached
    // after the one beside the program was found empty.
    const Case cases[] = {
        {"ORBLEX_HOME first", env("/srv/fido", false, "/x", "/y"), HomeKind::Variable, "/srv/fido/",
         "/srv/fido/orblex.cfg", {"/srv/fido/orblex.cfg"}},
        {"ORBLEX_HOME before a configuration beside the program", env("/srv/fido/", true, "", ""),
         HomeKind::Variable, "/srv/fido/", "/srv/fido/orblex.cfg", {"/srv/fido/orblex.cfg"}},
        {"the executable's directory when it holds the configuration", env("", true, "/x", "/y"),
         HomeKind::ExecutableDir, "/opt/orblex/", "/opt/orblex/orblex.cfg", {"/opt/orblex/orblex.cfg"}},
        {"a copy named nl reads nl.cfg beside it", copy, HomeKind::ExecutableDir, "/opt/orblex/",
         "/opt/orblex/nl.cfg", {"/opt/orblex/nl.cfg"}},
        {"XDG defaults", env("", false, "", ""), HomeKind::Xdg, "/home/fido/.cache/orblex/",
         "/home/fido/.config/orblex/orblex.cfg", {"/opt/orblex/orblex.cfg", "/home/fido/.config/orblex/orblex.cfg"}},
        {"XDG variables set", env("", false, "/cfg", "/var/cache/u/"), HomeKind::Xdg, "/var/cache/u/orblex/",
         "/cfg/orblex/orblex.cfg", {"/opt/orblex/orblex.cfg", "/cfg/orblex/orblex.cfg"}},
        {"only the cache variable set", env("", false, "", "/c"), HomeKind::Xdg, "/c/orblex/",
         "/home/fido/.config/orblex/orblex.cfg", {"/opt/orblex/orblex.cfg", "/home/fido/.config/orblex/orblex.cfg"}},
        {"relative XDG values count as unset", env("", false, "cfg", "cache"), HomeKind::Xdg,
         "/home/fido/.cache/orblex/", "/home/fido/.config/orblex/orblex.cfg",
         {"/opt/orblex/orblex.cfg", "/home/fido/.config/orblex/orblex.cfg"}},
        {"the XDG file keeps its name for a copy named nl", copyElsewhere, HomeKind::Xdg,
         "/home/fido/.cache/orblex/", "/home/fido/.config/orblex/orblex.cfg",
         {"/opt/orblex/nl.cfg", "/home/fido/.config/orblex/orblex.cfg"}},
        {"a home with a trailing slash", slashHome, HomeKind::Xdg, "/home/fido/.cache/orblex/",
         "/home/fido/.config/orblex/orblex.cfg", {"/opt/orblex/orblex.cfg", "/home/fido/.config/orblex/orblex.cfg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Locations where = FindLocations(c.env);
        EXPECT_EQ(where.kind, c.kind);
        EXPECT_EQ(where.programDir, c.programDir);
        // programBase includes the final dot. It is compared apart from programDir because in the
        // XDG cases the two lie in different folders.
        EXPECT_EQ(where.programBase + "cfg", c.configFile);
        EXPECT_EQ(where.looked, c.looked);
    }
}

// ---------------------------------------------------------------------------
// A configured path, as people write them in a dot-file.

TEST(ExpandConfiguredPath, Table) {
    struct Case {
        const char* path;
        const char* configDir;
        const char* home;
        const char* want;
    } cases[] = {
        {"/srv/fido/NODELIST.*", "/etc/fido/", "/home/fido", "/srv/fido/NODELIST.*"},
        {"NODELIST.*", "/etc/fido/", "/home/fido", "/etc/fido/NODELIST.*"},
        {"nodelist/NODELIST.*", "/etc/fido/", "/home/fido", "/etc/fido/nodelist/NODELIST.*"},
        {"../nodelist/NODELIST.*", "/etc/fido/", "/home/fido", "/etc/fido/../nodelist/NODELIST.*"},
        {"./NODELIST.100", "/etc/fido/", "/home/fido", "/etc/fido/./NODELIST.100"},
        {"~/nodelist/NODELIST.*", "/etc/fido/", "/home/fido", "/home/fido/nodelist/NODELIST.*"},
        {"~/nodelist/NODELIST.*", "/etc/fido/", "/home/fido/", "/home/fido/nodelist/NODELIST.*"},
        {"~/NODELIST.*", "/etc/fido/", "/", "/NODELIST.*"},
        // Only "~/" is the home: "~user" and "~" alone are names like others.
        {"~fido/NODELIST.*", "/etc/fido/", "/home/fido", "/etc/fido/~fido/NODELIST.*"},
        {"~", "/etc/fido/", "/home/fido", "/etc/fido/~"},
        // A configuration named without a folder: the path as it stands.
        {"NODELIST.*", "", "/home/fido", "NODELIST.*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExpandConfiguredPath(c.path, c.configDir, c.home), c.want);
    }
}

// The environment a test changes, given back at its end.
// Relative paths come from the configuration's folder whatever the working
// directory is, and "~/" from HOME; the resolver then finds the files.
TEST_F(Places, RelativeAndHomePathsOfAConfigurationFile) {
    std::filesystem::create_directories(dir + "etc/lists");
    std::filesystem::create_directories(dir + "home/nodelist");
    WriteFileBytes(dir + "etc/lists/NODELIST.100", "Zone,1,x\r\n\x1a");
    WriteFileBytes(dir + "home/nodelist/POINTS.107", "Boss,1:2/3\r\n\x1a");
    WriteFileBytes(dir + "etc/orblex.cfg",
                   "NODELIST lists/NODELIST.*\nNODELIST ~/nodelist/POINTS.107\nNODELIST " + dir + "abs.001\n");
    // A decoy where the working directory would have found it.
    std::filesystem::create_directories(dir + "cwd/lists");
    WriteFileBytes(dir + "cwd/lists/NODELIST.200", "Zone,9,x\r\n\x1a");
    std::filesystem::current_path(dir + "cwd");

    std::string problem;
    ASSERT_TRUE(ReadConfigurationFrom(Config(), dir + "etc/orblex.cfg", problem)) << problem;
    ASSERT_EQ(Config().NodelistConfig.NodelistCount, 3);
    EXPECT_EQ(Config().NodelistConfig.NodelistSpecs[1], dir + "etc/lists/NODELIST.*");
    EXPECT_EQ(Config().NodelistConfig.NodelistSpecs[2], dir + "home/nodelist/POINTS.107");
    EXPECT_EQ(Config().NodelistConfig.NodelistSpecs[3], dir + "abs.001");
    EXPECT_EQ(ResolveNodelist(Config(), 1), dir + "etc/lists/NODELIST.100");
    EXPECT_EQ(ResolveNodelist(Config(), 2), dir + "home/nodelist/POINTS.107");
}

// The running test program has no configuration beside it: with no file
// at the XDG place either, the message names both places and --init.
TEST_F(Places, NoConfigurationNamesEveryPlaceAndPointsToInit) {
    std::string exe = ExecutablePath();
    std::string beside = exe + ".cfg";
    ASSERT_FALSE(std::filesystem::exists(beside));
    std::string problem;
    EXPECT_FALSE(ReadConfiguration(Config(), problem));
    EXPECT_EQ(problem, "No configuration: looked for " + beside + " and " + dir +
                           "home/.config/orblex/orblex.cfg. Run 'orblex --init' to write one.");
    EXPECT_EQ(Config().NodelistConfig.NodelistCount, 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "home/.config")) << "reading makes nothing";
    EXPECT_FALSE(std::filesystem::exists(dir + "home/.cache"));

    // With ORBLEX_HOME the one place is named, as always.
    setenv("ORBLEX_HOME", (dir + "fido").c_str(), 1);
    EXPECT_FALSE(ReadConfiguration(Config(), problem));
    EXPECT_EQ(problem, "Error opening " + dir + "fido/" + exe.substr(exe.rfind('/') + 1) + ".cfg");
}

// The index directory of the XDG case is made on first use with mode 700;
// the other homes are used as they are.
TEST_F(Places, IndexDirectoryIsMadeOnFirstUseInTheXdgCaseOnly) {
    std::string problem;
    SetProgramDir(Config());
    ASSERT_EQ(Config().Home, HomeKind::Xdg);
    EXPECT_TRUE(MakeIndexDirectory(Config(), problem)) << problem;
    EXPECT_EQ(ModeOf(dir + "home/.cache"), 0700u);
    EXPECT_EQ(ModeOf(dir + "home/.cache/orblex"), 0700u);
    EXPECT_EQ(IndexFileName(Config()), dir + "home/.cache/orblex/orblex.idx");
    EXPECT_TRUE(MakeIndexDirectory(Config(), problem)) << "an existing directory is fine";

    setenv("XDG_CACHE_HOME", (dir + "plain-file").c_str(), 1);
    WriteFileBytes(dir + "plain-file", "x");
    SetProgramDir(Config());
    EXPECT_FALSE(MakeIndexDirectory(Config(), problem));
    EXPECT_EQ(problem.rfind("Cannot create the index directory " + dir + "plain-file/orblex: ", 0), 0u) << problem;

    setenv("ORBLEX_HOME", (dir + "fido").c_str(), 1);
    SetProgramDir(Config());
    EXPECT_TRUE(MakeIndexDirectory(Config(), problem));
    EXPECT_FALSE(std::filesystem::exists(dir + "fido")) << "ORBLEX_HOME is the user's own";
}

}  // namespace
