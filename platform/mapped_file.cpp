#include "platform/mapped_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <utility>

namespace orblex {

namespace {
// A mapped file that gets shorter while it is read (copied over, cut by
// another program) makes every page past its new end fault with SIGBUS.
// While a mapping is in use, a handler puts a page of zeros in the place
// of such a page, marks the mapping, and lets the read go on: the pass
// reads zeros where the file ended, as a read would have found its end
// early, and the program is not ended by the fault. A fault anywhere else
// goes to the handler that was there before (the terminal's crash handler,
// or the default action).
constexpr int GuardSlots = 64;
struct GuardSlot {
    volatile std::uintptr_t Start = 0;
    volatile std::uintptr_t End = 0;
    volatile sig_atomic_t Faulted = 0;
};
GuardSlot Guarded[GuardSlots];
int GuardedCount = 0;
struct sigaction BeforeGuard {};
std::uintptr_t PageSize = 4096;

void OnBusError(int sig, siginfo_t* info, void* context) {
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot& slot : Guarded) {
        if (slot.Start == 0 || at < slot.Start || at >= slot.End) continue;
        void* page = reinterpret_cast<void*>(at & ~(PageSize - 1));
        if (mmap(page, PageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.Faulted = 1;
            return;
        }
        break;
    }
    if ((BeforeGuard.sa_flags & SA_SIGINFO) && BeforeGuard.sa_sigaction != nullptr) {
        BeforeGuard.sa_sigaction(sig, info, context);
        return;
    }
    if (!(BeforeGuard.sa_flags & SA_SIGINFO) && BeforeGuard.sa_handler != SIG_DFL &&
        BeforeGuard.sa_handler != SIG_IGN) {
        BeforeGuard.sa_handler(sig);
        return;
    }
    // The default action: the fault comes again with it in place.
    signal(SIGBUS, SIG_DFL);
}

// The slot of a new mapping, the handler put in with the first; -1 when
// every slot is taken (the mapping is then unguarded).
int Guard(const void* data, std::size_t size) {
    int free = -1;
    for (int i = 0; i < GuardSlots; ++i) {
        if (Guarded[i].Start == 0) {
            free = i;
            break;
        }
    }
    if (free < 0) return -1;
    if (GuardedCount++ == 0) {
        PageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction mine {};
        mine.sa_sigaction = OnBusError;
        sigemptyset(&mine.sa_mask);
        mine.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigaction(SIGBUS, &mine, &BeforeGuard);
    }
    Guarded[free].Faulted = 0;
    Guarded[free].End = reinterpret_cast<std::uintptr_t>(data) + size;
    Guarded[free].Start = reinterpret_cast<std::uintptr_t>(data);
    return free;
}

void Unguard(int slot) {
    if (slot < 0) return;
    Guarded[slot].Start = 0;
    Guarded[slot].End = 0;
    if (--GuardedCount == 0) {
        struct sigaction now {};
        // Given back unless someone has set another handler since.
        if (sigaction(SIGBUS, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == OnBusError) {
            sigaction(SIGBUS, &BeforeGuard, nullptr);
        }
    }
}
}  // namespace

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        mapped_ = other.mapped_;
        read_ = std::move(other.read_);
        size_ = other.size_;
        released_ = other.released_;
        guard_ = other.guard_;
        data_ = mapped_ ? other.data_ : read_.data();
        other.data_ = nullptr;
        other.size_ = 0;
        other.mapped_ = false;
        other.released_ = 0;
        other.guard_ = -1;
        other.read_.clear();
    }
    return *this;
}

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
    if (mapped_ && size_ > 0) {
        munmap(const_cast<char*>(data_), size_);
        Unguard(guard_);
    }
    guard_ = -1;
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    released_ = 0;
    std::string().swap(read_);
}

bool MappedFile::Open(const std::string& path, std::string& problem, std::size_t readLimit) {
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    bool opened = OpenDescriptor(fd, problem, readLimit);
    close(fd);
    return opened;
}

bool MappedFile::MapDescriptor(int fd) {
    Close();
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    std::size_t size = static_cast<std::size_t>(st.st_size);
    return MapWhole(fd, size);
}

bool MappedFile::MapWhole(int fd, std::size_t size) {
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return false;
    madvise(map, size, MADV_SEQUENTIAL);
    data_ = static_cast<const char*>(map);
    size_ = size;
    mapped_ = true;
    guard_ = Guard(data_, size_);
    return true;
}

bool MappedFile::Shortened() const { return guard_ >= 0 && Guarded[guard_].Faulted != 0; }

void MappedFile::Release(std::size_t offset) {
    if (!mapped_) return;
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t end = std::min(offset, size_) / page * page;
    if (end <= released_) return;
    madvise(const_cast<char*>(data_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

bool MappedFile::OpenDescriptor(int fd, std::string& problem, std::size_t readLimit) {
    Close();
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (st.st_size == 0) return true;
        if (MapWhole(fd, static_cast<std::size_t>(st.st_size))) return true;
    }
    // Not a regular file, or one that cannot be mapped: read it whole, up
    // to the limit. A descriptor opened without waiting is waited on here.
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{fd, POLLIN, 0};
            if (poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
        }
        if (got < 0) {
            problem = std::strerror(errno);
            std::string().swap(read_);
            return false;
        }
        if (got == 0) break;
        if (static_cast<std::size_t>(got) > readLimit - read_.size()) {
            problem = "larger than " + std::to_string(readLimit) + " bytes";
            std::string().swap(read_);
            return false;
        }
        read_.append(buffer, static_cast<std::size_t>(got));
    }
    data_ = read_.data();
    size_ = read_.size();
    return true;
}

}  // namespace orblex
