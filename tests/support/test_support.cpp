/*
 * Backs the unit tests with files, folders, file times and saved environment variables, and turns
 * a thrown program stop into an exit code. The nodelist helpers build on the file helpers: a
 * temporary folder is made, a separate generator program fills it, and one result is read,
 * stripped and written back. Failures to run the generator, write a file or set a time throw
 * std::runtime_error, while an absent shared folder gives an empty string.
 */
#include "tests/support/test_support.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/fatal.h"

using namespace orblex;

int RunLikeMain(int (*body)()) {
    try {
        return body();
    } catch (const ProgramStop& stop) {
        return FinishStop(stop);
    }
}

std::string SharedNodelists() {
    std::string dir = std::string(ORBLEX_SHARED_DIR) + "/nodelists";
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir;
    return {};
}

namespace {
// Runs the nodelist generator built with the tests.
void Generate(const std::string& out, const char* megabytes, const char* seed) {
    std::string program = std::string(ORBLEX_BINARY_DIR) + "/tests/gen_nodelist";
    char* argv[] = {program.data(), const_cast<char*>(out.c_str()), const_cast<char*>(megabytes),
                    const_cast<char*>(seed), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot run " + program);
    int status = 0;
    // A generator killed by a signal counts as failed too, because WEXITSTATUS means something
    // only after WIFEXITED.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program + " failed for " + out);
}
}  // namespace

std::vector<std::string> ProjectNodelists() {
    // The static runs the generator on the first call only; a throw inside leaves it unset, so the
    // next call tries again.
    static const std::vector<std::string> lists = [] {
        std::string dir = MakeTempDir("project-nodelists");
        Generate(dir + "GENERATE.362", "0.6", "1996");
        Generate(dir + "generated-lf", "0.3", "7");
        std::string lf = ReadFileBytes(dir + "generated-lf");
        // Dropping every CR turns the generator's CR LF line ends into LF alone.
        std::erase(lf, '\r');
        WriteFileBytes(dir + "GENERATE.007", lf);
        std::filesystem::remove(dir + "generated-lf");
        std::string examples = std::string(ORBLEX_SOURCE_DIR) + "/examples/";
        return std::vector<std::string>{examples + "SAMPLE.100", examples + "SAMPLE.107", dir + "GENERATE.362",
                                        dir + "GENERATE.007"};
    }();
    return lists;
}

std::string MakeTempDir(const std::string& name) {
    // The process id keeps test programs running side by side apart, but the same name used twice
    // in one process empties the earlier folder.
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
    // A file that cannot be opened gives an empty string here, not an exception.
    s << in.rdbuf();
    return s.str();
}

void SetFileTime(const std::string& path, const std::string& localTime) {
    std::tm tm{};
    if (!strptime(localTime.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) throw std::runtime_error("bad time " + localTime);
    // With -1 mktime works out daylight saving itself; the zero from tm{} would shift summer times
    // by an hour.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    struct timeval tv[2] = {{t, 0}, {t, 0}};
    if (utimes(path.c_str(), tv) != 0) throw std::runtime_error("cannot set time of " + path);
}

SavedEnvironment::SavedEnvironment(std::string name) : name_(std::move(name)) {
    const char* v = std::getenv(name_.c_str());
    // Set but empty differs from unset, so the flag is kept beside the value.
    wasSet_ = v != nullptr;
    if (v) value_ = v;
}

SavedEnvironment::~SavedEnvironment() {
    if (wasSet_) {
        setenv(name_.c_str(), value_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}
