// The compiler on a whole nodelist of any bytes, configured as nodelist 1
// next to a missing nodelist 2, in a home folder of its own: orblex.idx
// must hold exactly the records that a plain model of the entry-line rules
// gives, orblex.inc one record, the exit code must say that a nodelist was
// missing, and nothing but the index and its lock file may be left in the
// home.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "fuzz/fuzz_support.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/line_file.h"
#include "text/line_numbers.h"

using namespace orblex;

namespace fuzz_compiler {
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}
}  // namespace fuzz_compiler

int FuzzCompiler(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FuzzStartScreen();
    const std::string home = FuzzDir() + "home/";
    const std::string lists = FuzzDir() + "lists/";
    mkdir(home.c_str(), 0755);
    mkdir(lists.c_str(), 0755);
    for (const std::string& n : fuzz_compiler::Entries(home)) FuzzRemoveFile(home + n);
    FuzzWriteFile(lists + "NODELIST.001", bytes);

    Config().ProgramDir = home;
    Config().NodelistConfig = NodelistConfigRecord{};
    Config().NodelistConfig.NodelistCount = 2;
    Config().NodelistConfig.NodelistSpecs[1] = lists + "NODELIST.*";
    Config().NodelistConfig.NodelistSpecs[2] = lists + "MISSING.001";

    int code = -1;
    // libFuzzer's alarm (its check for a slow input, every few seconds,
    // delivered to whichever of its threads has it unblocked) is ignored
    // while the compile runs: a signal that reaches a compile with its
    // temporary files ends it, as it ends any command, and would end the
    // run with it. libFuzzer's handler is back as soon as the compile is
    // done; the check it misses comes again with the next alarm.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGALRM, &ignore, &before);
    try {
        SilenceStdout quiet;
        code = CompileNodelistsPlain(Config());
    } catch (const FuzzExit& e) {
        code = 1000 + e.code;
    }
    sigaction(SIGALRM, &before, nullptr);
    FuzzCheck(code == 3);

    std::string idx = FuzzReadFile(IndexFileName(Config()));
    FuzzCheck(idx == FuzzModelIndex(bytes, 1));
    std::string inc = FuzzReadFile(IncludeFileName(Config()));
    FuzzCheck(inc.size() == IncludeRecordSize);
    IncludeRecord r = DecodeIncludeRecord(reinterpret_cast<const std::uint8_t*>(inc.data()));
    FuzzCheck(std::string_view(r.name, r.nameLength) == "NODELIST.*");
    // The line file numbers each record's line as a count from the start
    // of the list does.
    std::string lin = FuzzReadFile(LineFileName(Config()));
    LineFileHeader header;
    std::vector<FileIdentity> sources;
    FuzzCheck(DecodeLineFileHeader(lin, header, sources));
    FuzzCheck(header.Records == idx.size() / IndexRecordSize && sources.size() == Config().NodelistConfig.NodelistCount);
    for (std::size_t k = 0; k < header.Records; ++k) {
        IndexRecord record = DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(idx.data()) + k * IndexRecordSize);
        FuzzCheck(LineFileNumber(lin, header, k) == LineNumberAt(bytes, static_cast<std::size_t>(record.offset)));
    }
    std::vector<std::string> left = fuzz_compiler::Entries(home);
    FuzzCheck(left.size() == 4);   // orblex.idx, orblex.inc, orblex.lin and orblex.lck, no temporary file
    return 0;
}

#ifdef ORBLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzCompiler(data, size);
}
#endif
