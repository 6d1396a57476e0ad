#include "bench/bench_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "compiler/compiler.h"
#include "driver/config.h"
#include "input/keys.h"
#include "input/timer.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "screen/video.h"
#include "screen/windows.h"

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

bool PrepareHome(const std::string& nodelist) {
    std::error_code ec;
    std::filesystem::path home = std::filesystem::path(ORBLEX_BENCH_HOME);
    std::filesystem::remove_all(home, ec);
    std::filesystem::create_directories(home, ec);
    ProgramDir = home.string() + "/";
    ProgramBase = ProgramDir + "orblex.";
    NodelistConfig = NodelistConfigRecord{};
    NodelistConfig.NodelistCount = 1;
    NodelistConfig.NodelistSpecs[1] = nodelist;
    return CompileNodelistsPlain() == 0;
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
