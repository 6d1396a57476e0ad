#include "tests/support/test_support.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/fatal.h"

namespace {
void ThrowingExit(int code) { throw ProgramExited{code}; }
}  // namespace

void InstallThrowingExitHook() { SetExitHook(&ThrowingExit); }

std::string SharedNodelists() {
    std::string dir = std::string(ORBLEX_SHARED_DIR) + "/nodelists";
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir;
    return {};
}

std::string MakeTempDir(const std::string& name) {
    std::string dir = std::string(ORBLEX_BINARY_DIR) + "/test-tmp/" + name + "-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir + "/";
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void SetFileTime(const std::string& path, const std::string& localTime) {
    std::tm tm{};
    if (!strptime(localTime.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) throw std::runtime_error("bad time " + localTime);
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    struct timeval tv[2] = {{t, 0}, {t, 0}};
    if (utimes(path.c_str(), tv) != 0) throw std::runtime_error("cannot set time of " + path);
}
