// The main program of every unit test: GoogleTest's, with the program's
// start state given back before each test (and after the last), so that no
// test sees what another left behind, whatever the order.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {
class StartStateListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetProgramState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ResetProgramState(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ResetProgramState();   // also notes the working directory of the start
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartStateListener);
    return RUN_ALL_TESTS();
}
