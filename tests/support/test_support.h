// Shared helpers of the unit tests.
#pragma once

#include <string>
#include <vector>

#include "platform/fatal.h"

using namespace orblex;

// Every way out of the program throws a ProgramStop (platform/fatal.h)
// where it happens; tests catch it by this name and check its code and
// message.
using ProgramExited = ProgramStop;

// Runs body as main runs the program: a stop thrown inside ends with its
// message written and FinishStop's exit code returned (for child
// processes of death tests).
int RunLikeMain(int (*body)());

// Puts every module global of the program back to its value at program
// start (no session, no screen, no windows, the system clock, no test keys,
// the ample memory budget, an empty configuration) and the
// working directory back to where the test program started. The unit
// tests' main program calls it before and after every test.
void ResetProgramState();

// An environment variable as it was when made, given back when it goes.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::string name);
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    std::string name_;
    std::string value_;
    bool wasSet_ = false;
};

// Folder of the shared real nodelists, or empty when it is absent.
std::string SharedNodelists();
// Nodelists the project makes itself, for the tests that read whole real
// lists and must not depend on the shared ones: the two examples and two
// lists of the nodelist generator (one with CR LF line ends, one with LF
// alone), made once per test program. Full paths.
std::vector<std::string> ProjectNodelists();
// A fresh empty folder under the build tree for one test.
std::string MakeTempDir(const std::string& name);
// Writes bytes to a file (created or replaced).
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
// Sets a file's modification time (local time, "YYYY-MM-DD HH:MM:SS").
void SetFileTime(const std::string& path, const std::string& localTime);
