// A fresh home folder for one test: the working directory moves into it and
// ProgramDir names it (nodelists are then named relative to it, well inside
// the 79 characters a configured name keeps). The working directory comes
// back when the test's fixture ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "nodelist/config.h"
#include "tests/support/test_support.h"

using namespace orblex;

class TestHome {
public:
    explicit TestHome(const std::string& prefix)
        : dir(MakeTempDir(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          oldCwd_(std::filesystem::current_path().string()) {
        std::filesystem::current_path(dir);
        Config().ProgramDir = dir;
    }
    ~TestHome() {
        std::error_code ignored;
        std::filesystem::current_path(oldCwd_, ignored);
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::string dir;

private:
    std::string oldCwd_;
};
