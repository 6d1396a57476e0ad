// Puts files in a known page-cache state before a timed series and says
// what that state is:
//
//   cache_state [--cold] FILE...
//
// Each file is written back if it has dirty pages (fdatasync), dropped
// from the page cache (posix_fadvise POSIX_FADV_DONTNEED: no root needed,
// only pages no other process holds mapped or dirty are dropped), and
// then, unless --cold, read once from start to end, so that the series
// after it runs on a cache warmed by one plain read. Prints one line a
// file:
//
//   CACHE <file> bytes=<size> evicted_resident=<percent of its pages still
//         in the cache after the drop> resident=<percent at the end>
//
// The share of resident pages comes from mincore over a mapping of the
// file (the mapping touches no page). Exit code 1 when a file cannot be
// read.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The share of the file's pages in the page cache, in percent; -1 when
// it cannot be told. An empty file has no pages: none of them stay after
// the drop, all of them are there after the read.
double ResidentPercent(int fd, off_t size, bool afterRead) {
    if (size == 0) return afterRead ? 100.0 : 0.0;
    void* map = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return -1;
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t pages = (static_cast<std::size_t>(size) + static_cast<std::size_t>(page) - 1) /
                              static_cast<std::size_t>(page);
    std::vector<unsigned char> in(pages);
    double percent = -1;
    if (mincore(map, static_cast<std::size_t>(size), in.data()) == 0) {
        std::size_t resident = 0;
        for (unsigned char v : in) resident += v & 1;
        percent = 100.0 * static_cast<double>(resident) / static_cast<double>(pages);
    }
    munmap(map, static_cast<std::size_t>(size));
    return percent;
}

bool ReadThrough(int fd) {
    static char buffer[1 << 20];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool cold = false;
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--cold") == 0) {
        cold = true;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--cold] FILE...\n", argv[0]);
        return 2;
    }
    int code = 0;
    for (int i = first; i < argc; ++i) {
        int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0) {
            std::fprintf(stderr, "cache_state: %s: %s\n", argv[i], std::strerror(errno));
            if (fd >= 0) close(fd);
            code = 1;
            continue;
        }
        // Dirty pages are not dropped: write them back first (a file just
        // made by the generator has them).
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        double evicted = ResidentPercent(fd, st.st_size, false);
        if (!cold && !ReadThrough(fd)) {
            std::fprintf(stderr, "cache_state: %s: %s\n", argv[i], std::strerror(errno));
            code = 1;
        }
        double resident = ResidentPercent(fd, st.st_size, true);
        std::printf("CACHE %s bytes=%lld evicted_resident=%.1f resident=%.1f\n", argv[i],
                    static_cast<long long>(st.st_size), evicted, resident);
        close(fd);
    }
    return code;
}
