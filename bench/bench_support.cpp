/*
 * Gives the benchmarks their input list, a compiled home folder and a screen without a real
 * terminal. PrepareHomeIn empties the folder, has UseHome point the shared Config() at it, then
 * compiles from that configuration, so the order matters. File system errors go into an error_code
 * instead of being thrown.
 */
#include "bench/bench_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "compiler/compiler.h"
#include "input/keys.h"
#include "platform/timer.h"
#include "nodelist/config.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "screen/video.h"
#include "screen/windows.h"

using namespace orblex;

std::string Nodelist1996() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::path(ORBLEX_SHARED_DIR) / "nodelists/fidonet-1996/NODELIST.362";
    if (!std::filesystem::is_regular_file(p, ec)) return {};
    return std::filesystem::canonical(p, ec).string();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool PrepareHome(const std::string& nodelist) { return PrepareHomeIn(ORBLEX_BENCH_HOME, {nodelist}); }

bool PrepareHomeIn(const std::string& home, const std::vector<std::string>& nodelists) {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    std::filesystem::create_directories(home, ec);
    UseHome(home, nodelists);
    return CompileNodelistsPlain(Config()) == 0;
}

void UseHome(const std::string& home, const std::vector<std::string>& nodelists) {
    Config().ProgramDir = home + "/";
    Config().ProgramBase = Config().ProgramDir + "orblex.";
    // A fresh record drops the specs of the home used before; without it a shorter list of
    // nodelists would leave old entries behind.
    Config().NodelistConfig = NodelistConfigRecord{};
    Config().NodelistConfig.NodelistCount = static_cast<std::uint8_t>(nodelists.size());
    // Specs are numbered from 1: nodelists[0] goes to slot 1, nodelists[7] to slot 8.
    for (std::size_t i = 0; i < nodelists.size() && i < 8; ++i) Config().NodelistConfig.NodelistSpecs[i + 1] = nodelists[i];
}

void StartHeadlessScreen() {
    StartHeadless(80, 25);
    SetTestClock(12 * 360000);
    SetTestClockIdleStep(1);
    InitTimers();
    InitKeyboardUnit();
    InitScreenUnit();
    InitVideo();
    InitWindowStack();
}
