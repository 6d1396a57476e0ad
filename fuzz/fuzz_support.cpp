/*
 * Gives the fuzz targets their common ground: start-up, a scratch folder with plain file helpers,
 * a check that aborts, and an independent model of what the index should hold. A target writes its
 * input under FuzzDir, runs the real code, and compares the result with the model through
 * FuzzCheckImpl. The model walks the nodelist with LineModel and turns each recorded line into
 * index bytes through IdxRecord. The start-up flag and the folder name last for the whole process,
 * so later inputs reuse them.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "nodelist/address.h"
#include "nodelist/index_files.h"
#include "platform/fatal.h"
#include "platform/memory.h"
#include "tests/support/index_records.h"
#include "text/case_map.h"
#include "text/strings.h"

using namespace orblex;

namespace fuzz_support {
// Runs from atexit, so errors go into ec instead of being thrown.
void RemoveFuzzDir() {
    std::error_code ec;
    std::filesystem::remove_all(FuzzDir(), ec);
}
}  // namespace fuzz_support

void FuzzStartUp() {
    static bool ready = false;
    if (!ready) {
        ready = true;
        InitCaseMap();
    }
    // Outside the guard on purpose: the case map is set up once, the budget anew on every call.
    ResetMemoryBudget();
}

const std::string& FuzzDir() {
    static std::string dir;
    if (dir.empty()) {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/orblex-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = std::string(made) + "/";
        std::atexit(&fuzz_support::RemoveFuzzDir);
    }
    return dir;
}

void FuzzWriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, so that a failure in the last flush is caught too.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string FuzzReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void FuzzRemoveFile(const std::string& path) { unlink(path.c_str()); }

std::string FuzzInputName;

void FuzzCheckImpl(bool ok, const char* what, const char* file, int line) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s at %s:%d%s%s\n", what, file, line,
                 FuzzInputName.empty() ? "" : " on input ", FuzzInputName.c_str());
    std::abort();
}

SilenceStdout::SilenceStdout() {
    // Text still buffered must leave before the switch, or it would end up in /dev/null.
    std::fflush(stdout);
    std::cout.flush();
    saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}

SilenceStdout::~SilenceStdout() {
    // Flushed while descriptor 1 still points to /dev/null, otherwise the silenced text would
    // appear after the restore.
    std::fflush(stdout);
    std::cout.flush();
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
}

Text LineModel::ReadLine() {
    Text line;
    while (pos < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[pos]);
        if (c == 0x1A) break;
        ++pos;
        if (c == 0x0D) {
            if (pos < bytes.size() && bytes[pos] == 0x0A) ++pos;
            break;
        }
        if (c == 0x0A) break;
        line += static_cast<char>(c);
    }
    return line;
}

std::string FuzzModelIndex(std::string_view nodelist, std::uint8_t file) {
    std::string out;
    auto put = [&](IndexKind kind, std::uint16_t number, std::int32_t offset) {
        out += IdxRecord(kind, number, file, offset);
    };
    LineModel lines{nodelist};
    while (!lines.Eof()) {
        // Taken before ReadLine moves pos, as the record needs the start of the line.
        std::int32_t offset = static_cast<std::int32_t>(lines.pos);
        Text l = lines.ReadLine();
        if (l.empty() || l[0] == ';' || l[0] == '%' || l[0] == ',') continue;
        Text keyword = UpcaseString(CommaField(l, 1));
        // The cast keeps the low 16 bits: 70000 becomes 4464.
        std::uint16_t number = static_cast<std::uint16_t>(StrToNum(CommaField(l, 2)));
        if (keyword == "ZONE") {
            put(IndexKind::Zone, number, offset);
            put(IndexKind::Net, number, offset);
        } else if (keyword == "REGION") {
            put(IndexKind::Region, number, offset);
        } else if (keyword == "HOST") {
            put(IndexKind::Net, number, offset);
        } else if (keyword == "BOSS") {
            // The net of the boss address; none for an address without a
            // usable net.
            Text field = CommaField(l, 2);
            std::string_view text = field.view().substr(0, field.view().find('@'));
            bool above = false;
            std::uint32_t run = 0;
            for (char c : text) {
                if (c == ':' || c == '/' || c == '.') run = 0;
                // Capped at 70000 so that a long run of digits cannot wrap back into range. In
                // "2:70000/1" the second run reaches 70000, above is set, and the line gives no
                // record. It stays set whichever part was too large.
                if (c >= '0' && c <= '9') run = std::min<std::uint32_t>(run * 10 + static_cast<std::uint32_t>(c - '0'), 70000);
                if (run > 65535) above = true;
            }
            NodeAddress boss;
            ParseNodeAddress(field.view(), boss);
            if (!above && boss.net != 0) put(IndexKind::Net, boss.net, offset);
        }
    }
    return out;
}
