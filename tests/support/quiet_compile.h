// The compile without a screen, for the tests of the layers above the
// compiler that need a real index (the browser's compile hook): the
// compiler's core through a sink that keeps nothing, with the compile
// lock, as the compile window runs it (without Force only when the index
// is stale).
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/compiler.h"
#include "nodelist/resolve.h"
#include "platform/temporary_files.h"

inline void CompileQuietly(const orblex::ConfigState& config, bool force) {
    struct QuietSink final : orblex::CompileSink {
        void PutText(std::string_view) override {}
        void PutName(std::string_view) override {}
        void Flush() override {}
        void ShowBeforeWaiting() override {}
        void StartClock() override {}
        std::int32_t ElapsedSeconds() override { return 0; }
    };
    if (!orblex::CompilerHasMemory() || orblex::ResolveNodelist(config, 1).empty()) return;
    if (!force && orblex::IndexIsCurrent(config)) return;
    QuietSink sink;
    orblex::FileLock lock;
    (void)orblex::CompileHoldingLock(config, sink, lock, !force);
}
