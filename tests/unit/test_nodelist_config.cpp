// The configuration file, the home directory and the configuration's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/resolve.h"
#include "platform/executable.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {

// Writes small configuration files to temporary folders, reads them, and compares what the reader
// leaves in the record behind Config(): the numbered lists, the words that follow each path, the
// notes and the problem text. The later tests choose the home through environment variables and
// check the file names that SetProgramDir leads to; the last one takes both steps at once through
// ReadConfiguration. The tests share that one record, so a read has to clear what an earlier read
// left in it. The environment has to be set before the home is looked up. Lists are numbered from
// 1, as are Networks and NodelistSpecs.
struct ConfigCase {
    const char* what;
    std::string file;                 // the whole configuration file
    std::vector<std::string> specs;   // NodelistSpecs 1.. as stored
    std::size_t notes = 0;            // lines the reader could not take as written
};

// One slash and 84 letters make 85 characters; the table also cuts the first 80 from it, so a
// reader with a fixed buffer near either size would be caught.
const std::string Value85 = "/" + std::string(84, 'n');
// Paths of NodelistPathLimit characters, and one that fills a line of
// ConfigLineLimit after "NODELIST ".
const std::string ValueAtPathLimit = "/" + std::string(NodelistPathLimit - 1, 'p');
// "NODELIST " takes 9 characters and this value ConfigLineLimit - 9 (the slash and the rest), so
// the two fill a line to exactly the limit, its line end not counted.
const std::string ValueAtLineLimit = "/" + std::string(ConfigLineLimit - 10, 'q');

TEST(Configuration, LinesTable) {
    std::string dir = MakeTempDir("config-lines");
    // With tab stops every eight columns, the 8 letters of NODELIST and 31 tabs would reach column
    // 256, and 30 tabs column 248. The two rows that use these counts show that tabs are not
    // expanded before the line is measured or split.
    std::string tabs31(31, '\t');
    // A row that gives no notes expects none. The rows at the line limit add up to it exactly:
    // ConfigLineLimit - 11 tabs and the 11 characters of "NODELIST /x", for example. The row of
    // binary bytes passes its length, 7 + 13 = 20, because a plain literal would end at its first
    // zero byte and leave the file empty.
    const std::vector<ConfigCase> cases = {
        {"keyword in small letters; the value keeps its case", "nodelist /nl/NodeList.*\r\n", {"/nl/NodeList.*"}},
        {"blanks before the keyword", "   NODELIST /nl/NODELIST.*\r\n", {"/nl/NODELIST.*"}},
        {"a tab between keyword and value", "NODELIST\t/nl/NODELIST.*\r\n", {"/nl/NODELIST.*"}},
        {"keyword and value joined by = is one word", "NODELIST=/nl/NODELIST.*\r\n", {}},
        {"NODELIST alone names nothing and takes no place", "NODELIST\r\nNODELIST /b\r\n", {"/b"}},
        {"NODELIST with blanks and tabs only is ignored too", "NODELIST \t \r\n  nodelist\r\nNODELIST /b\r\n", {"/b"}},
        {"lines without a path take no place",
         "NODELIST\r\nNODELIST /1\r\nNODELIST\r\nNODELIST /2\r\nNODELIST /3\r\nNODELIST /4\r\nNODELIST /5\r\n"
         "NODELIST /6\r\nNODELIST /7\r\nNODELIST\r\nNODELIST /8\r\nNODELIST /9\r\n",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}},
        {"% in the first column is a comment", "%NODELIST X\r\n", {}},
        {"a blank before % makes an ordinary line", " %NODELIST X\r\n", {}},
        {"lines starting with ; are no comment but fail the keyword", ";NODELIST /x\r\n", {}},
        {"other keywords are ignored", "COLOUR 7\r\nNODELISTS /x\r\nNODE /y\r\n", {}},
        {"a word after the path that names no network is a note", "NODELIST /a /b\r\n", {"/a"}, 1},
        {"a domain after the path is no path", "NODELIST /a fidonet\r\n", {"/a"}},
        {"a tab inside the value ends it", "NODELIST /a\tb\r\n", {"/a"}},
        {"trailing blanks and tabs", "NODELIST /a  \t \r\n", {"/a"}},
        {"empty and blank lines are skipped", "\r\n   \r\n\t\r\nNODELIST /a\r\n", {"/a"}},
        {"a value of 85 characters is kept whole", "NODELIST " + Value85 + "\r\n", {Value85}},
        {"a value of 80 characters is kept whole", "NODELIST " + Value85.substr(0, 80) + "\r\n",
         {Value85.substr(0, 80)}},
        {"a value as long as the system's path limit is kept whole", "NODELIST " + ValueAtPathLimit + "\r\n",
         {ValueAtPathLimit}},
        {"a longer value is kept whole for the system to judge", "NODELIST " + ValueAtPathLimit + "x\r\n",
         {ValueAtPathLimit + "x"}},
        {"a line of exactly the line limit is read whole",
         "NODELIST " + ValueAtLineLimit + "\r\nNODELIST /b\r\n", {ValueAtLineLimit, "/b"}},
        {"the limit counts the line as written: blanks after the path up to it",
         "NODELIST " + ValueAtPathLimit + std::string(ConfigLineLimit - 9 - ValueAtPathLimit.size(), ' ') + "\n",
         {ValueAtPathLimit}},
        {"tabs that grow the line past 255 cut nothing", "NODELIST" + tabs31 + "/x\r\n", {"/x"}},
        {"a tab counts as one character of the line limit",
         std::string(ConfigLineLimit - 11, '\t') + "NODELIST /x\r\n", {"/x"}},
        {"the keyword after more than 255 blanks", std::string(300, ' ') + "NODELIST /x\r\n", {"/x"}},
        {"30 tabs still leave room for the value", "NODELIST" + std::string(30, '\t') + "/x\r\n", {"/x"}},
        {"line feeds alone end lines", "NODELIST /a\nNODELIST /b\n", {"/a", "/b"}},
        {"Ctrl-Z ends the file", "NODELIST /a\r\n\x1aNODELIST /b\r\n", {"/a"}},
        {"the last line needs no line end", "NODELIST /a", {"/a"}},
        {"a ninth and a tenth NODELIST line are used",
         "NODELIST /1\r\nNODELIST /2\r\nNODELIST /3\r\nNODELIST /4\r\nNODELIST /5\r\n"
         "NODELIST /6\r\nNODELIST /7\r\nNODELIST /8\r\nNODELIST /9\r\nNODELIST /10\r\n",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"}},
        {"binary bytes do not stop the reader", std::string("\x00\xff\x01 x\r\nNODELIST /a\r\n", 20), {"/a"}},
        {"no NODELIST line at all", "% nothing here\r\n", {}},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Something left over from before must not survive.
        Config().NodelistConfig.NodelistCount = 5;
        // Place 8 lies beyond the count of 5 set above, so a reader that clears only the places in
        // use would leave this path behind, and the loop below would find it in the rows with
        // fewer than eight lists.
        Config().NodelistConfig.NodelistSpecs[8] = "/left/over";
        Config().NodelistConfig.Notes = {"left over"};
        // The files in the table set no colour, so the 23 expected below can only come from the
        // reader putting its default back.
        Config().NodelistConfig.WindowColour = 1;
        WriteFileBytes(dir + "orblex.cfg", c.file);
        // Filled beforehand so that a successful read has to empty it, not merely leave it alone.
        std::string problem = "left over";
        ASSERT_TRUE(ReadConfigurationFrom(Config(), dir + "orblex.cfg", problem));
        EXPECT_EQ(problem, "");
        ASSERT_EQ(Config().NodelistConfig.NodelistCount, c.specs.size());
        // Every place is looked at, not only those in use: place i holds specs[i - 1], and the
        // places after the last list must be empty. The index is wider than a byte on purpose of
        // the bound, since a one-byte counter could never exceed 255 and the loop would not end.
        for (std::size_t i = 1; i <= MaxNodelists; ++i) {
            std::string want = i <= c.specs.size() ? c.specs[i - 1] : "";
            EXPECT_EQ(Config().NodelistConfig.NodelistSpecs[i], want) << i;
        }
        // Only the number of notes is compared here; NetworkWordsTable compares their wording.
        EXPECT_EQ(Config().NodelistConfig.Notes.size(), c.notes);
        EXPECT_EQ(Config().NodelistConfig.WindowColour, 23);
        EXPECT_EQ(Config().NodelistConfig.TitleColour, 27);
        EXPECT_EQ(Config().NodelistConfig.BarColour, 7);
    }
}

// The words after a path: the network the list belongs to, the zone of a
// list without Zone lines and its character set; a word that is none of
// them is a note naming the line and the word, and the line is used
// without it.
TEST(Configuration, NetworkWordsTable) {
    std::string dir = MakeTempDir("config-network");
    struct Case {
        const char* what;
        std::string words;   // after "NODELIST /nl/x " on line 2
        std::string domain;
        std::uint16_t zone;
        NodelistCharset charset;
        std::string bad;     // the word the note names; empty: no note
    };
    using C = NodelistCharset;
    // Where a kind of word comes twice, the first one stands and the second is the one noted:
    // "zone=2 zone=3" leaves zone 2 and names zone=3. Zones run from 1 to 65535, and 0 in the zone
    // column means that none was given. A bad word does not end the line, as the last row shows,
    // and a row expects one note at most.
    const std::vector<Case> cases = {
        {"the path alone: no network, as before", "", "", 0, C::Cp437, ""},
        {"a domain", "fidonet", "fidonet", 0, C::Cp437, ""},
        {"the domain is kept in small letters", "FsxNet", "fsxnet", 0, C::Cp437, ""},
        {"digits, - and _ after the first letter", "net-2_b", "net-2_b", 0, C::Cp437, ""},
        {"all three words", "fidonet zone=2 charset=cp866", "fidonet", 2, C::Cp866, ""},
        {"in any order and letter case", "CHARSET=Latin1 ZONE=21 tqwnet", "tqwnet", 21, C::Latin1, ""},
        {"tabs and blanks between them", "\tfidonet \t zone=65535", "fidonet", 65535, C::Cp437, ""},
        {"cp437 named", "charset=cp437", "", 0, C::Cp437, ""},
        {"zone 0 is no zone", "zone=0", "", 0, C::Cp437, "zone=0"},
        {"a zone above 65535", "zone=65536", "", 0, C::Cp437, "zone=65536"},
        {"a zone that is no number", "zone=2a", "", 0, C::Cp437, "zone=2a"},
        {"an empty zone", "zone=", "", 0, C::Cp437, "zone="},
        {"a character set not known", "charset=utf8", "", 0, C::Cp437, "charset=utf8"},
        {"a misspelt word", "fidonet zon=2", "fidonet", 0, C::Cp437, "zon=2"},
        {"a second domain", "fidonet fsxnet", "fidonet", 0, C::Cp437, "fsxnet"},
        {"a second zone", "zone=2 zone=3", "", 2, C::Cp437, "zone=3"},
        {"a domain that starts with a digit", "2net", "", 0, C::Cp437, "2net"},
        {"a domain with a dot", "fidonet.org", "", 0, C::Cp437, "fidonet.org"},
        {"the words after a bad one still count", "x=1 fidonet zone=2", "fidonet", 2, C::Cp437, "x=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir + "orblex.cfg", "% networks\r\nNODELIST /nl/x " + c.words + "\r\nNODELIST /nl/y\r\n");
        std::string problem;
        ASSERT_TRUE(ReadConfigurationFrom(Config(), dir + "orblex.cfg", problem));
        const NodelistConfigRecord& lists = Config().NodelistConfig;
        ASSERT_EQ(lists.NodelistCount, 2);
        EXPECT_EQ(lists.NodelistSpecs[1], "/nl/x");
        EXPECT_EQ(lists.Networks[1].Domain, c.domain);
        EXPECT_EQ(lists.Networks[1].Zone, c.zone);
        EXPECT_EQ(lists.Networks[1].Charset, c.charset);
        // The lookup by list number must agree with the field it is asked about, 0 included.
        EXPECT_EQ(ConfiguredZone(lists, 1), c.zone);
        // The next line has a network of its own.
        EXPECT_EQ(lists.Networks[2].Domain, "");
        EXPECT_EQ(lists.Networks[2].Zone, 0);
        if (c.bad.empty()) {
            EXPECT_TRUE(lists.Notes.empty());
        } else {
            ASSERT_EQ(lists.Notes.size(), 1u);
            // The note is compared whole, so a new NODELIST word or a change in its wording has to
            // be made here too. It quotes the word as the file has it.
            EXPECT_EQ(lists.Notes[0], "Line 2 of " + dir + "orblex.cfg: \"" + c.bad +
                                          "\" is not a NODELIST word (a domain, zone=<n>, charset=cp437|cp866|latin1, "
                                          "keep=<n>, prune=made|all, history=<n>)");
        }
    }
}

// The words of --update: how many issues to keep and whether others'
// files may go; the inbound folder, placed as a path is; how many issues
// the history reads.
TEST(Configuration, UpdateWordsTable) {
    std::string dir = MakeTempDir("config-update");
    struct Case {
        const char* what;
        std::string file;
        std::uint16_t keep;
        bool pruneAny;
        std::string inbound;
        std::string bad;   // the word the note names; empty: no note
        // Last and with a default, so that rows which do not mention history can leave it out and
        // still expect 0.
        std::uint16_t history = 0;
    } cases[] = {
        {"none: every issue kept, no inbound", "NODELIST /nl/x\r\n", 0, false, "", ""},
        {"history: the newest issues read", "NODELIST /nl/x fidonet keep=8 History=52\r\n", 8, false, "", "", 52},
        {"history apart from keep", "NODELIST /nl/x history=3\r\n", 0, false, "", "", 3},
        {"history=0 is no count", "NODELIST /nl/x history=0\r\n", 0, false, "", "history=0"},
        {"history too large", "NODELIST /nl/x history=65536\r\n", 0, false, "", "history=65536"},
        {"a second history", "NODELIST /nl/x history=2 history=3\r\n", 0, false, "", "history=3", 2},
        {"keep and prune=all", "NODELIST /nl/x fidonet keep=4 prune=all\r\n", 4, true, "", ""},
        {"prune=made in capitals", "NODELIST /nl/x KEEP=12 PRUNE=MADE\r\n", 12, false, "", ""},
        {"keep=0 is no count", "NODELIST /nl/x keep=0\r\n", 0, false, "", "keep=0"},
        {"a second keep", "NODELIST /nl/x keep=2 keep=3\r\n", 2, false, "", "keep=3"},
        {"prune of another kind", "NODELIST /nl/x prune=some\r\n", 0, false, "", "prune=some"},
        {"an absolute inbound", "INBOUND /in/files\r\nNODELIST /nl/x\r\n", 0, false, "/in/files", ""},
        {"a relative inbound, from the configuration's folder", "inbound in\r\nNODELIST /nl/x\r\n", 0, false,
         dir + "in", ""},
        {"the last inbound counts", "INBOUND /a\r\nNODELIST /nl/x\r\nINBOUND /b\r\n", 0, false, "/b", ""},
        {"INBOUND alone names none", "INBOUND\r\nNODELIST /nl/x\r\n", 0, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is written over for each row, so the rows depend on their order only
        // through what Config() keeps from the read before.
        WriteFileBytes(dir + "orblex.cfg", c.file);
        std::string problem;
        ASSERT_TRUE(ReadConfigurationFrom(Config(), dir + "orblex.cfg", problem));
        const NodelistConfigRecord& lists = Config().NodelistConfig;
        // An INBOUND line takes no list's place: the count stays 1 whether it stands before the
        // NODELIST line, after it or on both sides.
        ASSERT_EQ(lists.NodelistCount, 1);
        EXPECT_EQ(lists.NodelistSpecs[1], "/nl/x");
        EXPECT_EQ(lists.Networks[1].Keep, c.keep);
        EXPECT_EQ(lists.Networks[1].PruneAny, c.pruneAny);
        EXPECT_EQ(lists.Networks[1].HistoryIssues, c.history);
        // The last INBOUND line wins, while for keep and history the first word wins. The row with
        // INBOUND alone follows one that ended with /b, so it also shows that the earlier folder
        // is cleared.
        EXPECT_EQ(lists.Inbound, c.inbound);
        if (c.bad.empty()) {
            EXPECT_TRUE(lists.Notes.empty());
        } else {
            ASSERT_EQ(lists.Notes.size(), 1u);
            // Only the start of the note is looked for; its list of accepted words is compared in
            // NetworkWordsTable.
            EXPECT_NE(lists.Notes[0].find("\"" + c.bad + "\" is not a NODELIST word"), std::string::npos)
                << lists.Notes[0];
        }
    }
}

// Every NODELIST line is used up to the most the index's file byte can
// number; each line beyond is a note of its own, naming it.
TEST(Configuration, UpToTheMostLinesAreUsedAndEachOneBeyondIsNamed) {
    std::string dir = MakeTempDir("config-most");
    std::string file = "% many lists\r\n";
    // Two lines more than fit, 257 in all. Path and zone both carry the line's own number, so a
    // path paired with another line's network would show.
    for (int i = 1; i <= MaxNodelists + 2; ++i) file += "NODELIST /nl/list" + std::to_string(i) + " zone=" + std::to_string(i) + "\r\n";
    WriteFileBytes(dir + "orblex.cfg", file);
    std::string problem;
    ASSERT_TRUE(ReadConfigurationFrom(Config(), dir + "orblex.cfg", problem));
    const NodelistConfigRecord& lists = Config().NodelistConfig;
    // Checked with ASSERT because the loop below reads every place up to the most.
    ASSERT_EQ(lists.NodelistCount, MaxNodelists);
    EXPECT_EQ(MaxNodelists, 255);
    for (int i = 1; i <= MaxNodelists; ++i) {
        EXPECT_EQ(lists.NodelistSpecs[i], "/nl/list" + std::to_string(i));
        EXPECT_EQ(lists.Networks[i].Zone, i);
    }
    ASSERT_EQ(lists.Notes.size(), 2u);
    // Line 1 is the comment: the 256th list is on line 257.
    EXPECT_EQ(lists.Notes[0], "Line 257 of " + dir + "orblex.cfg: more than 255 NODELIST lines, this one is not used");
    // The 257th list, one line further down because of the comment: each surplus line has its own
    // note, in file order.
    EXPECT_EQ(lists.Notes[1], "Line 258 of " + dir + "orblex.cfg: more than 255 NODELIST lines, this one is not used");
}

TEST(Configuration, MissingFileIsReportedByResult) {
    std::string dir = MakeTempDir("config-missing");
    std::string problem;
    EXPECT_FALSE(ReadConfigurationFrom(Config(), dir + "orblex.cfg", problem));
    EXPECT_EQ(problem, "Error opening " + dir + "orblex.cfg");
    // A test run earlier in the same process can leave lists in the shared record; a file that
    // cannot be opened must still end with none.
    EXPECT_EQ(Config().NodelistConfig.NodelistCount, 0);
    // On Linux a directory can be opened for reading and fails only when it is read, so a
    // successful open alone does not prove that there is a configuration.
    std::filesystem::create_directories(dir + "orblex.cfg.d");
    EXPECT_FALSE(ReadConfigurationFrom(Config(), dir + "orblex.cfg.d", problem)) << "a directory is no configuration";
    EXPECT_EQ(problem, "Error opening " + dir + "orblex.cfg.d");
}

// A line over the limit is never read in part: the file is refused with
// the number of its first such line, and no nodelist of it is kept.
TEST(Configuration, LineOverTheLimitIsNamedAndNothingIsUsed) {
    std::string dir = MakeTempDir("config-long");
    // One character too many: 9 for "NODELIST " and ConfigLineLimit - 8 here make ConfigLineLimit
    // + 1. The slash then replaces the first letter, which keeps the length.
    std::string over(ConfigLineLimit + 1 - 9, 'z');
    over[0] = '/';
    struct Case {
        const char* what;
        std::string file;
        int line;
    };
    // Most rows go over by a single character: % and ConfigLineLimit more, or ConfigLineLimit - 10
    // tabs before the 11 characters of "NODELIST /x". One tab fewer is accepted in LinesTable, so
    // the two tables together fix the limit from both sides. The second row's long line has no
    // line end and must be measured all the same.
    const Case cases[] = {
        {"a path one character too long, line 3 after CR LF ends",
         "NODELIST /a\r\n% note\r\nNODELIST " + over + "\r\nNODELIST /b\r\n", 3},
        {"line feeds alone count lines too", "\n\nNODELIST /a\nNODELIST " + over, 4},
        {"a comment line counts as well", "NODELIST /a\r\n%" + std::string(ConfigLineLimit, '%') + "\r\n", 2},
        {"blanks after the path count", "NODELIST /a" + std::string(ConfigLineLimit, ' ') + "\r\n", 1},
        {"the first of two long lines is named",
         "NODELIST /a\r\nNODELIST " + over + "\r\nNODELIST " + over + "\r\n", 2},
        {"a tab counts as one character",
         std::string(ConfigLineLimit - 10, '\t') + "NODELIST /x\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir + "orblex.cfg", c.file);
        std::string problem;
        EXPECT_FALSE(ReadConfigurationFrom(Config(), dir + "orblex.cfg", problem));
        EXPECT_EQ(problem, "Line " + std::to_string(c.line) + " of " + dir + "orblex.cfg is longer than " +
                               std::to_string(ConfigLineLimit) + " characters");
        // In several rows "NODELIST /a" comes before the long line and has been passed by the time
        // the fault is met, so the reader must drop lists it has already taken or not have stored
        // them yet.
        EXPECT_EQ(Config().NodelistConfig.NodelistCount, 0);
        for (std::size_t i = 1; i <= 8; ++i) EXPECT_EQ(Config().NodelistConfig.NodelistSpecs[i], "") << i;
    }
}

// ---------------------------------------------------------------------------
// The home directory.

class HomeDir : public ::testing::Test {
protected:
    // These are the four variables the tests below set or unset. As members, the objects are built
    // before a test's body and destroyed after it, so they span each change the body makes.
    SavedEnvironment home{"ORBLEX_HOME"};
    SavedEnvironment userHome{"HOME"};
    SavedEnvironment configHome{"XDG_CONFIG_HOME"};
    SavedEnvironment cacheHome{"XDG_CACHE_HOME"};
};

// No test_nodelist_config.cfg beside the test program: the XDG places, the
// executable's directory named first among the places looked at.
TEST_F(HomeDir, WithoutAConfigurationBesideTheExecutableTheXdgPlacesAreUsed) {
    // These three come first because a value inherited from the shell that runs the tests would
    // lead to another place than the defaults under HOME.
    unsetenv("ORBLEX_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "/home/fido", 1);
    SetProgramDir(Config());
    std::string exe = ExecutablePath();
    // Cut after the last slash, which stays with the folder: /b/test_nodelist_config gives /b/ and
    // test_nodelist_config.
    std::string exeDir = exe.substr(0, exe.rfind('/') + 1);
    std::string exeName = exe.substr(exe.rfind('/') + 1);
    // The configuration beside the program, or in ORBLEX_HOME, is named after the executable. If
    // the test program is renamed, the literal names in this test and the ones below have to
    // follow.
    EXPECT_EQ(exeName, "test_nodelist_config");
    EXPECT_EQ(Config().Home, HomeKind::Xdg);
    EXPECT_EQ(Config().ProgramDir, "/home/fido/.cache/orblex/");
    EXPECT_EQ(ConfigFileName(Config()), "/home/fido/.config/orblex/orblex.cfg");
    // ProgramBase is the configuration's path up to and including the dot, here
    // /home/fido/.config/orblex/orblex. with only the ending left to add.
    EXPECT_EQ(Config().ProgramBase + "cfg", ConfigFileName(Config()));
    EXPECT_EQ(IndexFileName(Config()), "/home/fido/.cache/orblex/orblex.idx");
    EXPECT_EQ(IncludeFileName(Config()), "/home/fido/.cache/orblex/orblex.inc");
    // The order matters as well as the contents: the place beside the executable comes before the
    // XDG one.
    EXPECT_EQ(Config().ConfigPlaces,
              (std::vector<std::string>{exeDir + "test_nodelist_config.cfg", "/home/fido/.config/orblex/orblex.cfg"}));
}

// A final slash is added when it is missing and not doubled when it is there, and a relative home
// stays relative. In such a home the configuration takes the program's name, while the index is
// still called orblex.idx.
TEST_F(HomeDir, OrblexHomeNamesItInstead) {
    struct Case {
        const char* home;
        const char* dir;
    } cases[] = {
        {"/srv/fido/orblex", "/srv/fido/orblex/"},
        {"/srv/fido/orblex/", "/srv/fido/orblex/"},
        {"relative/home", "relative/home/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        setenv("ORBLEX_HOME", c.home, 1);
        SetProgramDir(Config());
        EXPECT_EQ(Config().ProgramDir, c.dir);
        EXPECT_EQ(ConfigFileName(Config()), std::string(c.dir) + "test_nodelist_config.cfg");
        EXPECT_EQ(IndexFileName(Config()), std::string(c.dir) + "orblex.idx");
    }
    // An empty value counts as not set.
    setenv("ORBLEX_HOME", "", 1);
    // Set so that the expected folder does not depend on HOME, which this test leaves as it finds
    // it; orblex/ is added below the cache folder.
    setenv("XDG_CACHE_HOME", "/var/cache/fido", 1);
    SetProgramDir(Config());
    EXPECT_NE(Config().Home, HomeKind::Variable);
    EXPECT_EQ(Config().ProgramDir, "/var/cache/fido/orblex/");
}

TEST_F(HomeDir, KeepsItsWholeLength) {
    // 1 + 120 + 1 + 100 = 222 characters, in two names that each stay below the usual 255 of a
    // file system. The file names are then added to the whole path, so a cut at any step would
    // show.
    std::string longHome = "/" + std::string(120, 'h') + "/" + std::string(100, 'i');
    setenv("ORBLEX_HOME", longHome.c_str(), 1);
    SetProgramDir(Config());
    EXPECT_EQ(Config().ProgramDir, longHome + "/");
    EXPECT_EQ(ConfigFileName(Config()), longHome + "/test_nodelist_config.cfg");
    EXPECT_EQ(IndexFileName(Config()), longHome + "/orblex.idx");
}

// Reading the program's configuration only reads: it sets the home and
// the nodelists and reports a problem by its result; compiling, writing the
// problem and ending the program are the driver's steps.
TEST_F(HomeDir, ReadingTheConfigurationOnlyReads) {
    std::string dir = MakeTempDir("config-reads");
    setenv("ORBLEX_HOME", dir.c_str(), 1);
    // A list that the first row's pattern matches. With it in place there is something to compile,
    // so the missing index and include files below do mean that reading did not start a compile.
    WriteFileBytes(dir + "SAMPLE.100", "Zone,1,x\r\nHost,10,x\r\n,1,x\r\n\x1a");
    struct Case {
        const char* what;
        const char* file;   // the configuration, or nullptr for none
        bool usable;
        std::uint8_t count;
    } cases[] = {
        {"stale index", "NODELIST SAMPLE.*\r\n", true, 1},
        {"no configuration", nullptr, false, 0},
        {"a line too long", "x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row without a configuration must not find the file of the row before. On the first
        // pass there is nothing to remove, which is no error for this call.
        std::filesystem::remove(dir + "test_nodelist_config.cfg");
        if (c.file) {
            // The row marked "x" gets its text here because its length follows ConfigLineLimit: 9
            // characters of keyword and blank, then ConfigLineLimit more, so 9 over.
            std::string text = std::string(c.file) == "x" ? "NODELIST " + std::string(ConfigLineLimit, 'x') + "\r\n"
                                                           : std::string(c.file);
            WriteFileBytes(dir + "test_nodelist_config.cfg", text);
        }
        std::string problem = "left over";
        EXPECT_EQ(ReadConfiguration(Config(), problem), c.usable);   // returns, never ends the program
        // The folder's name already ends in a slash, so it must come back unchanged, and it must
        // be set even when the read fails.
        EXPECT_EQ(Config().ProgramDir, dir);
        // The text left in problem beforehand must be gone after a usable read, and some text must
        // be there after a failed one.
        EXPECT_EQ(problem.empty(), c.usable) << problem;
        if (!c.file) {
            EXPECT_EQ(problem, "Error opening " + dir + "test_nodelist_config.cfg");
        }
        // The first row leaves one list in the record, so the 0 expected after it shows that a
        // failed read clears it.
        EXPECT_EQ(Config().NodelistConfig.NodelistCount, c.count);
        struct stat st;
        // stat returns 0 only for a file that exists, so any other result means that no index was
        // written.
        EXPECT_NE(stat((dir + "orblex.idx").c_str(), &st), 0) << "nothing was compiled";
        EXPECT_NE(stat((dir + "orblex.inc").c_str(), &st), 0) << "nothing was compiled";
    }
}

}  // namespace
