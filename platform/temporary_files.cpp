#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace orblex {

// Like the signal path's own storage, the one exception to the program's
// state structs (async-signal safety).
namespace {
// The names live in fixed storage, so that a signal handler can read them
// while nothing is allocated or freed.
constexpr int Slots = 4;
char Paths[Slots][PATH_MAX];
volatile sig_atomic_t SlotUsed[Slots] = {};
int InUse = 0;

constexpr char UniqueChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t UniqueLength = 6;

// Signals whose default action ends the process. Under AddressSanitizer its
// own report of a crash must come first, so only an abort is caught there.
constexpr int EndingSignals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
    SIGIO, SIGPWR, SIGSYS, SIGTRAP, SIGABRT,
#if !defined(__SANITIZE_ADDRESS__)
    SIGSEGV, SIGBUS, SIGFPE, SIGILL,
#endif
};
struct sigaction Previous[NSIG];
bool Armed = false;

void UnlinkAll() {
    for (int i = 0; i < Slots; ++i)
        if (SlotUsed[i]) unlink(Paths[i]);
}

// Removes the files, then lets the signal do what it did before: the
// handler that was installed runs, and the default action ends the process
// as the signal would (also when that handler returns). An ignored signal
// ends nothing and removes nothing.
void OnEndingSignal(int sig, siginfo_t* info, void* context) {
    int savedErrno = errno;
    const struct sigaction& before = Previous[sig];
    bool withInfo = (before.sa_flags & SA_SIGINFO) != 0;
    if (!withInfo && before.sa_handler == SIG_IGN) return;
    UnlinkAll();
    if (withInfo) {
        before.sa_sigaction(sig, info, context);
    } else if (before.sa_handler != SIG_DFL) {
        before.sa_handler(sig);
    }
    // The default action, or a handler that returned: the files are gone,
    // so the command must not go on to use them. The signal, blocked while
    // this handler runs, is delivered with its default action as soon as
    // it returns, and ends the process as it would have without us.
    signal(sig, SIG_DFL);
    raise(sig);
    errno = savedErrno;
}

void Arm() {
    if (Armed) return;
    struct sigaction mine {};
    mine.sa_sigaction = OnEndingSignal;
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&mine.sa_mask);
    for (int s : EndingSignals) sigaddset(&mine.sa_mask, s);
    for (int s : EndingSignals) sigaction(s, &mine, &Previous[s]);
    Armed = true;
}

void Disarm() {
    if (!Armed) return;
    for (int s : EndingSignals) {
        struct sigaction now {};
        sigaction(s, nullptr, &now);
        // A handler installed since then stays.
        if ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == OnEndingSignal) sigaction(s, &Previous[s], nullptr);
    }
    Armed = false;
}

int FreeSlot() {
    for (int i = 0; i < Slots; ++i)
        if (!SlotUsed[i]) return i;
    return -1;
}

mode_t CreatedFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0644 & ~mask);
}
}  // namespace

namespace {
// The name CreateTemporaryFile gives: the final name's folder, a dot, the
// final name and six unique characters. The leading dot keeps it out of
// every search for nodelists (FindFiles passes over such names), and out
// of the way of a pattern whose names end in a number.
std::string TemporaryPattern(const std::string& finalName) {
    std::size_t slash = finalName.rfind('/');
    std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    return finalName.substr(0, base) + "." + finalName.substr(base) + ".XXXXXX";
}

// The file at the path is the one open at fd.
bool StillNamed(int fd, const char* path) {
    struct stat open {};
    struct stat named {};
    return fstat(fd, &open) == 0 && lstat(path, &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}
}  // namespace

int CreateTemporaryFile(const std::string& finalName, std::string& tempName) {
    int slot = FreeSlot();
    std::string name = TemporaryPattern(finalName);
    if (slot < 0 || name.size() >= PATH_MAX) {
        errno = slot < 0 ? EMFILE : ENAMETOOLONG;
        return -1;
    }
    for (int attempt = 0;; ++attempt) {
        // Recorded before the file exists, so that no moment is left in
        // which a signal would leave it behind; mkstemp fills in the same
        // bytes.
        std::memcpy(Paths[slot], name.c_str(), name.size() + 1);
        Arm();
        SlotUsed[slot] = 1;
        ++InUse;
        int fd = mkostemp(Paths[slot], O_CLOEXEC);
        if (fd < 0) {
            int saved = errno;
            SlotUsed[slot] = 0;
            if (--InUse == 0) Disarm();
            errno = saved;
            return -1;
        }
        // Held while the file is written (and given up with the last
        // descriptor, also by a kill): a file whose lock can be taken is a
        // leftover (RemoveLeftoverTemporaries). Another command that took it
        // for one in the moment before the lock removed it: a new name.
        // A file system without such locks (some network ones) keeps the
        // file unlocked: no other command then removes it.
        bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        bool taken = !locked && errno == EWOULDBLOCK;
        if ((locked && StillNamed(fd, Paths[slot])) || (!locked && !taken) || attempt == 100) {
            (void)fchmod(fd, CreatedFileMode());
            tempName = Paths[slot];
            return fd;
        }
        close(fd);
        SlotUsed[slot] = 0;
        --InUse;
    }
}

void ForgetTemporaryFile(const std::string& tempName) {
    for (int i = 0; i < Slots; ++i) {
        if (SlotUsed[i] && tempName == Paths[i]) {
            SlotUsed[i] = 0;
            if (--InUse == 0) Disarm();
            return;
        }
    }
}

void RemoveTemporaryFile(const std::string& tempName) {
    (void)unlink(tempName.c_str());
    ForgetTemporaryFile(tempName);
}

int TemporaryFileCount() { return InUse; }

namespace {
// name is finalBase, "." and six unique characters.
bool UniqueSuffixOf(std::string_view name, std::string_view finalBase) {
    if (name.size() != finalBase.size() + 1 + UniqueLength) return false;
    if (name.substr(0, finalBase.size()) != finalBase || name[finalBase.size()] != '.') return false;
    for (char c : name.substr(finalBase.size() + 1))
        if (std::strchr(UniqueChars, c) == nullptr || c == '\0') return false;
    return true;
}
}  // namespace

bool IsTemporaryNameOf(std::string_view name, std::string_view finalBase) {
    // The name of today, and the one without the dot that earlier versions
    // gave (their leftovers are removed as well).
    if (name.starts_with('.') && UniqueSuffixOf(name.substr(1), finalBase)) return true;
    return UniqueSuffixOf(name, finalBase);
}

int RemoveLeftoverTemporaries(const std::string& dir, std::string_view finalBase) {
    return RemoveLeftoverTemporaries(dir, {finalBase});
}

int RemoveLeftoverTemporaries(const std::string& dir, std::initializer_list<std::string_view> finalBases) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return 0;
    int removed = 0;
    while (dirent* e = readdir(d)) {
        if (std::none_of(finalBases.begin(), finalBases.end(),
                         [e](std::string_view base) { return IsTemporaryNameOf(e->d_name, base); }))
            continue;
        std::string path = dir + e->d_name;
        // Never through a link, never waiting on a FIFO; a file that a
        // command still writes holds its lock.
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            StillNamed(fd, path.c_str()) && unlink(path.c_str()) == 0)
            ++removed;
        close(fd);
    }
    closedir(d);
    return removed;
}

FileLock::~FileLock() {
    if (Handle >= 0) close(Handle);   // closing gives the lock up
}

bool OpenFileLock(FileLock& lock, const std::string& path) {
    // Never through a link (a link planted in the home would have us create
    // or write the file it names) and never on anything but a plain file.
    lock.Handle = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (lock.Handle < 0) return false;
    struct stat st {};
    if (fstat(lock.Handle, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(lock.Handle);
        lock.Handle = -1;
        errno = EINVAL;
        return false;
    }
    return true;
}

bool TryFileLock(FileLock& lock) { return flock(lock.Handle, LOCK_EX | LOCK_NB) == 0; }

bool WaitFileLock(FileLock& lock) {
    for (;;) {
        if (flock(lock.Handle, LOCK_EX) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace orblex
