// The fixture of the tests of the places (nodelist/ and the setup
// commands above it): a private HOME, no ORBLEX_HOME or XDG variables, the
// environment and the working directory given back at the end.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace nodelist_places {

class Places : public ::testing::Test {
protected:
    SavedEnvironment orblexHome{"ORBLEX_HOME"};
    SavedEnvironment userHome{"HOME"};
    SavedEnvironment configHome{"XDG_CONFIG_HOME"};
    SavedEnvironment cacheHome{"XDG_CACHE_HOME"};
    std::string dir;
    std::string savedCwd = std::filesystem::current_path().string();

    void SetUp() override {
        dir = MakeTempDir("loc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        unsetenv("ORBLEX_HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CACHE_HOME");
        setenv("HOME", (dir + "home").c_str(), 1);
        std::filesystem::create_directories(dir + "home");
    }
    void TearDown() override { std::filesystem::current_path(savedCwd); }

    static unsigned ModeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
};

}  // namespace nodelist_places
