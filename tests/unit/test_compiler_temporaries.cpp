// Temporary index files: unique names, and removed however the process
// ends by a signal while they exist (its default action, a handler
// installed before them), but not by a signal that is ignored. (A stop on
// its way to main removes them through their owner: the compiler tests.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/temporary_files.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {

class Temporaries : public ::testing::Test {
protected:
    TestHome home{"temporaries-"};
    const std::string& dir = home.dir;

    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        return out;
    }
};

void ExitFromHandler(int) { _exit(77); }
void ReturnFromHandler(int) {}

// In a child process: two files made, then the signal raised.
void MakeTwoAndRaise(const std::string& dir, int sig) {
    std::string a, b;
    if (CreateTemporaryFile(dir + "orblex.idx", a) < 0 || CreateTemporaryFile(dir + "orblex.inc", b) < 0) _exit(90);
    raise(sig);
    // Still here: the signal was ignored, and the files must stand.
    _exit(access(a.c_str(), F_OK) == 0 && access(b.c_str(), F_OK) == 0 ? 0 : 91);
}

TEST_F(Temporaries, UniqueNamesBesideTheFinalName) {
    std::string a, b;
    int fa = CreateTemporaryFile(dir + "orblex.idx", a);
    int fb = CreateTemporaryFile(dir + "orblex.idx", b);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsTemporaryNameOf(std::filesystem::path(a).filename().string(), "orblex.idx")) << a;
    EXPECT_EQ(TemporaryFileCount(), 2);
    close(fa);
    close(fb);
    RemoveTemporaryFile(a);
    RemoveTemporaryFile(b);
    EXPECT_EQ(TemporaryFileCount(), 0);
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(Temporaries, TheSignalsDispositionComesBackWhenNoneIsLeft) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    std::string a;
    int fd = CreateTemporaryFile(dir + "orblex.idx", a);
    ASSERT_GE(fd, 0);
    close(fd);
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    RemoveTemporaryFile(a);
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(Temporaries, ASignalsDefaultActionRemovesThemFirst) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGXCPU}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(MakeTwoAndRaise(dir, sig), ::testing::KilledBySignal(sig), "");
        EXPECT_EQ(Files(), std::vector<std::string>{});
    }
}

TEST_F(Temporaries, AHandlerInstalledBeforeRunsAfterTheRemoval) {
    auto run = [this] {
        signal(SIGTERM, ExitFromHandler);
        MakeTwoAndRaise(dir, SIGTERM);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(77), "");
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(Temporaries, AHandlerThatReturnsStillEndsTheProcessAsTheSignalWould) {
    // As libFuzzer's alarm or a host's logging handler does: the files are
    // gone, so the command must not go on to rename them.
    for (int sig : {SIGALRM, SIGTERM}) {
        SCOPED_TRACE(sig);
        auto run = [this, sig] {
            signal(sig, ReturnFromHandler);
            MakeTwoAndRaise(dir, sig);
        };
        EXPECT_EXIT(run(), ::testing::KilledBySignal(sig), "");
        EXPECT_EQ(Files(), std::vector<std::string>{});
    }
}

// One look at the folder for several final names: the leftovers of each
// go, those of a name not asked for stay.
TEST_F(Temporaries, LeftoversOfSeveralNamesInOneLook) {
    for (const char* name : {".orblex.idx.Ab12x9", ".orblex.inc.Cd34y8", ".orblex.lin.Ef56z7", ".orblex.his.Gh78w6"})
        WriteFileBytes(dir + name, "half");
    EXPECT_EQ(RemoveLeftoverTemporaries(dir, {"orblex.idx", "orblex.inc", "orblex.lin"}), 3);
    EXPECT_EQ(Files(), (std::vector<std::string>{".orblex.his.Gh78w6"}));
}

TEST_F(Temporaries, NamedWithALeadingDotAndLockedWhileOpen) {
    std::string a;
    int fd = CreateTemporaryFile(dir + "NODELIST.003", a);
    ASSERT_GE(fd, 0);
    std::string name = std::filesystem::path(a).filename().string();
    EXPECT_TRUE(name.starts_with(".NODELIST.003.")) << name;
    EXPECT_TRUE(IsTemporaryNameOf(name, "NODELIST.003"));
    // Written now: no other command removes it as a leftover.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir, "NODELIST.003"), 0);
    EXPECT_EQ(access(a.c_str(), F_OK), 0);
    close(fd);
    ForgetTemporaryFile(a);
    // What a kill leaves: removed, in today's form and the earlier one;
    // another list's, a link and a FIFO are not.
    WriteFileBytes(dir + "NODELIST.003.Ab12x9", "half");
    WriteFileBytes(dir + ".NODELIST.004.Ab12x9", "other");
    ASSERT_EQ(symlink(a.c_str(), (dir + ".NODELIST.003.LiNk01").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + ".NODELIST.003.FiFo01").c_str(), 0600), 0);
    EXPECT_EQ(RemoveLeftoverTemporaries(dir, "NODELIST.003"), 2);
    std::vector<std::string> left = Files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".NODELIST.003.FiFo01", ".NODELIST.003.LiNk01", ".NODELIST.004.Ab12x9"}));
}

TEST_F(Temporaries, TheLockFileIsNeverOpenedThroughALink) {
    std::string target = dir + "elsewhere";
    ASSERT_EQ(symlink(target.c_str(), (dir + "orblex.lck").c_str()), 0);
    FileLock lock;
    EXPECT_FALSE(OpenFileLock(lock, dir + "orblex.lck"));
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link's target was created";
    FileLock plain;
    EXPECT_TRUE(OpenFileLock(plain, dir + "orblex2.lck"));
}

TEST_F(Temporaries, AnIgnoredSignalRemovesNothing) {
    auto run = [this] {
        signal(SIGPIPE, SIG_IGN);
        MakeTwoAndRaise(dir, SIGPIPE);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    // (_exit left them: nothing ran that would remove them.)
    EXPECT_EQ(Files().size(), 2u);
}

TEST(TemporaryNames, OnlyTheFinalNameAndSixUniqueCharacters) {
    struct Case {
        const char* name;
        bool temporary;
    } cases[] = {
        {"orblex.idx.Ab3xZ9", true}, {".orblex.idx.Ab3xZ9", true}, {"..orblex.idx.Ab3xZ9", false}, {"orblex.inc.Ab3xZ9", false}, {"orblex.idx.new", false},
        {"orblex.idx.Ab3xZ", false}, {"orblex.idx.Ab3xZ9a", false}, {"orblex.idx.Ab-xZ9", false},
        {"orblex.idxXAb3xZ9", false}, {"orblex.idx", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTemporaryNameOf(c.name, "orblex.idx"), c.temporary) << c.name;
}

}  // namespace
