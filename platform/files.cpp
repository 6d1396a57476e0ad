#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace orblex {

void OpenMissingStandardStreams() {
    for (int wanted = 0; wanted <= 2; ++wanted) {
        if (fcntl(wanted, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is the closed one, since all below it are open.
        int fd = open("/dev/null", wanted == 0 ? O_RDONLY : O_WRONLY);
        if (fd >= 0 && fd != wanted) close(fd);
    }
}

namespace {
// Opens a regular file with `flags`, non-blocking for the open alone (so
// that a named pipe without a writer cannot hang the program here), then
// blocking again; any other kind of file is closed and refused, a folder
// with `folderError`.
int OpenRegularFile(const std::string& path, int flags, int folderError) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    int failure = 0;
    if (fstat(fd, &st) != 0) failure = errno;
    else if (S_ISDIR(st.st_mode)) failure = folderError;
    else if (!S_ISREG(st.st_mode)) failure = EINVAL;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failure = errno;
    if (failure != 0) {
        close(fd);
        errno = failure;
        return -1;
    }
    return fd;
}
}  // namespace

// Only regular files are read: a directory, a pipe or a device opens but
// is no file whose byte offsets mean anything.
int PlatformOpenRead(const std::string& path) { return OpenRegularFile(path, O_RDONLY, EISDIR); }

int PlatformOpenReadWrite(const std::string& path) { return OpenRegularFile(path, O_RDWR | O_NOFOLLOW, EINVAL); }

int PlatformCreate(const std::string& path) {
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -1 : fd;
}

int PlatformCreateNew(const std::string& path, unsigned mode) {
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -1 : fd;
}

bool PlatformMakeDirectories(const std::string& path, unsigned mode) {
    struct stat st;
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        std::string part = path.substr(0, end);
        if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    if (stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

long PlatformRead(int fd, void* buffer, std::size_t n) {
    ssize_t got;
    do {
        got = read(fd, buffer, n);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<long>(got);
}

bool PlatformWriteAllAt(int fd, const void* data, std::size_t n, std::int64_t offset) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t put = pwrite(fd, p, n, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
        offset += put;
    }
    return true;
}

bool PlatformTruncate(int fd, std::int64_t size) {
    int r;
    do {
        r = ftruncate(fd, static_cast<off_t>(size));
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool PlatformWriteAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t put = write(fd, p, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) {   // no progress: treat as a full disk
            errno = ENOSPC;
            return false;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

std::int64_t PlatformSeek(int fd, std::int64_t offset, int whence) {
    int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    if (how < 0) {
        errno = EINVAL;
        return -1;
    }
    off_t r = lseek(fd, static_cast<off_t>(offset), how);
    return r < 0 ? -1 : static_cast<std::int64_t>(r);
}

bool PlatformClose(int fd) {
    if (fd < 0) {
        errno = EBADF;
        return false;
    }
    // On Linux the descriptor is released even when close is interrupted,
    // so EINTR is no failure and must not be retried.
    return close(fd) == 0 || errno == EINTR;
}

bool PlatformDelete(const std::string& path) { return unlink(path.c_str()) == 0; }

bool PlatformRename(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

bool PlatformRenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails as well when the
    // name is taken, and the temporary name then goes.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

std::string PlatformErrorText() { return std::strerror(errno); }

std::int32_t PackDosTime(std::int64_t unixSeconds) {
    constexpr std::uint32_t Earliest = (1u << 21) | (1u << 16);   // 1980-01-01 00:00:00
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return static_cast<std::int32_t>(Earliest);
    int year = tm.tm_year + 1900;
    if (year < 1980) return static_cast<std::int32_t>(Earliest);
    if (year > 1980 + 127) {
        // Past the last year the seven year bits can hold: the latest stamp.
        year = 1980 + 127;
        tm.tm_mon = 11;
        tm.tm_mday = 31;
        tm.tm_hour = 23;
        tm.tm_min = 59;
        tm.tm_sec = 58;
    }
    std::uint32_t seconds = static_cast<std::uint32_t>(std::min(tm.tm_sec, 59));
    std::uint32_t packed = (static_cast<std::uint32_t>(year - 1980) << 25) |
                           (static_cast<std::uint32_t>(tm.tm_mon + 1) << 21) |
                           (static_cast<std::uint32_t>(tm.tm_mday) << 16) |
                           (static_cast<std::uint32_t>(tm.tm_hour) << 11) |
                           (static_cast<std::uint32_t>(tm.tm_min) << 5) | (seconds / 2);
    // From 2044 on the top bit is set and the stamp reads as negative.
    return static_cast<std::int32_t>(packed);
}

bool PlatformFileTime(int fd, std::int32_t& packed) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    packed = PackDosTime(static_cast<std::int64_t>(st.st_mtime));
    return true;
}

std::int64_t PlatformFileSize(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

namespace {
FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.Exists = true;
    id.Device = static_cast<std::uint64_t>(st.st_dev);
    id.Inode = static_cast<std::uint64_t>(st.st_ino);
    id.Size = static_cast<std::int64_t>(st.st_size);
    id.Modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.Changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}
}  // namespace

bool SameFileKept(const FileIdentity& kept, const FileIdentity& now) {
    return kept.Exists && now.Exists && kept.Device == now.Device && kept.Inode == now.Inode &&
           kept.Size == now.Size && kept.Modified == now.Modified;
}

FileIdentity PlatformFileIdentity(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return {};
    return IdentityOf(st);
}

FileIdentity PlatformDescriptorIdentity(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return {};
    return IdentityOf(st);
}

bool PlatformIsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatformDirectoryWritable(const std::string& dir) { return access(dir.empty() ? "." : dir.c_str(), W_OK) == 0; }

bool PlatformDirectoryReadable(const std::string& dir) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    (void)closedir(d);
    return true;
}

namespace {
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// "?" matches one character, "*" any run (also an empty one); every other
// character stands for itself, letters compared without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<DirEntry> FindFiles(std::string_view pattern) {
    std::vector<DirEntry> found;
    std::string dir;
    std::string_view namePattern;
    std::size_t slash = pattern.rfind('/');
    if (slash == std::string_view::npos) {
        dir = ".";
        namePattern = pattern;
    } else {
        dir = slash == 0 ? std::string("/") : std::string(pattern.substr(0, slash));
        namePattern = pattern.substr(slash + 1);
    }
    if (namePattern.empty()) return found;

    // A name without wildcards names one file, exactly as written: the file
    // that an open of the same name reaches, never another that differs only
    // in letter case.
    if (namePattern.find_first_of("?*") == std::string_view::npos) {
        if (namePattern[0] == '.') return found;
        std::string full = dir + "/" + std::string(namePattern);
        struct stat st;
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(DirEntry{std::string(namePattern), PackDosTime(static_cast<std::int64_t>(st.st_mtime)),
                                     static_cast<std::int64_t>(st.st_size)});
        return found;
    }

    DIR* d = opendir(dir.c_str());
    if (!d) return found;
    while (struct dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        if (!WildcardMatch(namePattern, name)) continue;
        std::string full = dir + "/" + std::string(name);
        struct stat st;
        if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back(DirEntry{std::string(name), PackDosTime(static_cast<std::int64_t>(st.st_mtime)),
                                 static_cast<std::int64_t>(st.st_size)});
    }
    closedir(d);
    std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return found;
}

}  // namespace orblex
