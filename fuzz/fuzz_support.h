// Shared pieces of the fuzz targets. Each target is one function
// Fuzz<Name>(data, size) that returns 0 and aborts (through FuzzCheck) when
// the code under test breaks a rule. Built with ORBLEX_LIBFUZZER it becomes
// a libFuzzer program; without it, a test replays the seed corpus and the
// saved regression inputs through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fatal.h"
#include "text/bounded_text.h"

using namespace orblex;

// The ways out of the program throw a ProgramStop (platform/fatal.h),
// which the target catches; the name is kept for the targets.
using FuzzExit = ProgramStop;

// Start-up of the text units (the case map) and the memory budget.
void FuzzStartUp();
// FuzzStartUp, then the screen units: console, timers (on a test clock),
// key hooks, a headless 80 x 25 screen and an empty window stack, set up
// anew on every call.
void FuzzStartScreen();

// A private folder for the whole run ("/tmp/orblex-fuzz-<pid>/"), removed
// at exit.
const std::string& FuzzDir();
void FuzzWriteFile(const std::string& path, std::string_view bytes);
std::string FuzzReadFile(const std::string& path);
void FuzzRemoveFile(const std::string& path);

// Ends the process with a message on standard error when the condition is
// false (libFuzzer then saves the input as a crash). The message names
// FuzzInputName when a replay has set it.
extern std::string FuzzInputName;
void FuzzCheckImpl(bool ok, const char* what, const char* file, int line);
#define FuzzCheck(cond) FuzzCheckImpl((cond), #cond, __FILE__, __LINE__)

// Standard output goes to /dev/null while one of these lives.
struct SilenceStdout {
    SilenceStdout();
    ~SilenceStdout();
    SilenceStdout(const SilenceStdout&) = delete;
    SilenceStdout& operator=(const SilenceStdout&) = delete;
    int saved = -1;
};

// The line rules of the nodelists and the configuration, as a plain model
// over a byte string: a carriage return ends a line (with a line feed right
// after it belonging to the end), a line feed alone ends a line, a line
// keeps its first 255 characters, Ctrl-Z ends the file (unread).
struct LineModel {
    std::string_view bytes;
    std::size_t pos = 0;

    bool Eof() const { return pos >= bytes.size() || static_cast<unsigned char>(bytes[pos]) == 0x1A; }
    Text ReadLine();
};

// The bytes of orblex.idx for one nodelist as the entry-line rules give
// them: comments (";", "%") and empty lines skipped, node lines (first
// character ",") only counted, ZONE (two records), REGION and HOST lines
// recorded with the low 16 bits of their number and their line's offset.
std::string FuzzModelIndex(std::string_view nodelist, std::uint8_t file);

// Takes bytes off the front of the fuzz input.
struct FuzzInput {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    std::uint32_t Word32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }
    std::string_view Take(std::size_t n) {
        if (n > size) n = size;
        std::string_view s(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        return s;
    }
    std::string_view Rest() { return Take(size); }
};

// The fuzz targets.
int FuzzConfig(const std::uint8_t* data, std::size_t size);
int FuzzTextFile(const std::uint8_t* data, std::size_t size);
int FuzzCompiler(const std::uint8_t* data, std::size_t size);
int FuzzAddress(const std::uint8_t* data, std::size_t size);
int FuzzBrowserLoaders(const std::uint8_t* data, std::size_t size);
int FuzzNodediff(const std::uint8_t* data, std::size_t size);

// Seed inputs of a target ("config", "text_file", "compiler", "address",
// "browser_loaders"), made from the bundled sample nodelists under
// sourceDir/examples and from small invented fixtures.
std::vector<std::string> FuzzSeeds(const std::string& target, const std::string& sourceDir);
