// Replays the seed corpus of every fuzz target, and the inputs that the
// fuzzers once found and that are kept in fuzz/regressions/, through the
// same target functions that the libFuzzer programs run. A broken rule
// aborts with the target's check and the input's name.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/fuzz_address.cpp"
#include "fuzz/fuzz_browser_loaders.cpp"
#include "fuzz/fuzz_compiler.cpp"
#include "fuzz/fuzz_config.cpp"
#include "fuzz/fuzz_nodediff.cpp"
#include "fuzz/fuzz_screen.cpp"
#include "fuzz/fuzz_seeds.cpp"
#include "fuzz/fuzz_support.cpp"
#include "fuzz/fuzz_text_file.cpp"
#include "platform/fatal.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {
using Target = int (*)(const std::uint8_t*, std::size_t);

// Runs six fuzz targets as ordinary parameterised tests, without a fuzzing engine. The name in a
// case picks its seeds, its directory of saved inputs and its test name, so the three must agree.
// The test runs the seeds first and the saved files after them, setting the global FuzzInputName
// before each call.
struct Case {
    const char* name;
    Target run;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case; without it a
// failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> SavedInputs(const std::string& target) {
    std::string dir = std::string(ORBLEX_SOURCE_DIR) + "/fuzz/regressions/" + target + "/";
    std::vector<std::string> paths;
    // A target without a directory gets an empty list and is tested with its seeds alone.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            // Skips the entries . and .. as well as hidden files.
            if (e->d_name[0] != '.') paths.push_back(dir + e->d_name);
        }
        closedir(d);
    }
    // readdir promises no order; sorting makes each run take the files in the same one.
    std::sort(paths.begin(), paths.end());
    return paths;
}

class FuzzCorpus : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { FuzzInputName.clear(); }
};

TEST_P(FuzzCorpus, SeedsAndSavedInputsKeepEveryRule) {
    const Case c = GetParam();
    std::vector<std::string> seeds = FuzzSeeds(c.name, ORBLEX_SOURCE_DIR);
    // Without seeds the loop below would pass without testing anything.
    ASSERT_FALSE(seeds.empty());
    int n = 0;
    for (const std::string& seed : seeds) {
        FuzzInputName = std::string(c.name) + " seed " + std::to_string(n++);
        EXPECT_EQ(c.run(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()), 0);
    }
    for (const std::string& path : SavedInputs(c.name)) {
        FuzzInputName = path;
        std::string bytes = ReadFileBytes(path);
        EXPECT_EQ(c.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

// GoogleTest takes only letters, digits and underscores in these names, hence text_file and not a
// hyphen.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Case{"config", &FuzzConfig}, Case{"text_file", &FuzzTextFile},
                                           Case{"compiler", &FuzzCompiler}, Case{"address", &FuzzAddress},
                                           Case{"browser_loaders", &FuzzBrowserLoaders},
                                           Case{"nodediff", &FuzzNodediff}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}  // namespace
