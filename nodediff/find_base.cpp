/*
 * Picks the list a diff applies to by comparing opening lines. The configured specs are expanded
 * into one ordered run of paths, and these are opened in turn until one starts with the wanted
 * line. Order decides, since the first match ends the search.
 */
#include "nodediff/find_base.h"

#include <algorithm>

#include "nodelist/config.h"
#include "nodelist/resolve.h"

namespace orblex {

std::vector<std::string> ConfiguredNodelistFiles(const ConfigState& config) {
    std::vector<std::string> files;
    auto add = [&files](std::string path) {
        if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(std::move(path));
    };
    const NodelistConfigRecord& lists = config.NodelistConfig;
    // Specs are counted from 1, so the last index is NodelistCount itself.
    for (unsigned p = 1; p <= lists.NodelistCount; ++p) {
        const std::string& path = lists.NodelistSpecs[p];
        if (path.find_first_of("?*") == std::string::npos) {
            add(path);
            continue;
        }
        std::string dir = DirectoryPart(path);
        for (const DirEntry& e : FindFiles(path))
            if (NameEndsInNumber(e.name) && !IsListTemporaryName(e.name)) add(dir + e.name);
    }
    return files;
}

bool FileBeginsWith(const std::string& path, std::string_view firstLine) {
    int fd = PlatformOpenRead(path);
    if (fd < 0) return false;
    // The line and its end: CR LF, or LF alone.
    std::string head(firstLine.size() + 2, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        long n = PlatformRead(fd, head.data() + got, head.size() - got);
        // A failed read ends the loop like end of file; the bytes already read are still compared.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    (void)PlatformClose(fd);
    head.resize(got);
    std::string_view rest = head;
    if (!rest.starts_with(firstLine)) return false;
    rest.remove_prefix(firstLine.size());
    // For a 5-byte line at most 7 bytes are read, leaving two here. Other text means the file's
    // line is longer and merely starts alike.
    return rest.empty() || rest.starts_with("\r\n") || rest.starts_with('\n') || rest.starts_with('\x1A') ||
           rest == "\r";
}

std::string FindNodediffBase(const ConfigState& config, std::string_view firstLine, const FileIdentity& diff) {
    for (const std::string& path : ConfiguredNodelistFiles(config)) {
        // Device and inode recognise the diff even under another spelling of its path.
        if (diff.Exists) {
            FileIdentity identity = PlatformFileIdentity(path);
            if (identity.Device == diff.Device && identity.Inode == diff.Inode) continue;
        }
        if (FileBeginsWith(path, firstLine)) return path;
    }
    return {};
}

}  // namespace orblex
