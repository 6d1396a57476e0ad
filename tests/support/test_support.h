// Shared helpers of the unit tests.
#pragma once

#include <string>

// Thrown by the test exit hook instead of ending the process.
struct ProgramExited {
    int code;
};

// Makes every way out of the program throw ProgramExited.
void InstallThrowingExitHook();

// Folder of the shared real nodelists, or empty when it is absent.
std::string SharedNodelists();
// A fresh empty folder under the build tree for one test.
std::string MakeTempDir(const std::string& name);
// Writes bytes to a file (created or replaced).
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
// Sets a file's modification time (local time, "YYYY-MM-DD HH:MM:SS").
void SetFileTime(const std::string& path, const std::string& localTime);
