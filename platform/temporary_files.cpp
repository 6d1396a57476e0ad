#include "platform/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
// handler that was installed runs, or the default action ends the process
// as the signal would. An ignored signal ends nothing and removes nothing.
void OnEndingSignal(int sig, siginfo_t* info, void* context) {
    int savedErrno = errno;
    const struct sigaction& before = Previous[sig];
    bool withInfo = (before.sa_flags & SA_SIGINFO) != 0;
    if (!withInfo && before.sa_handler == SIG_IGN) return;
    UnlinkAll();
    if (withInfo) {
        before.sa_sigaction(sig, info, context);
    } else if (before.sa_handler == SIG_DFL) {
        // Blocked while this handler runs: delivered, with the default
        // action, as soon as it returns.
        signal(sig, SIG_DFL);
        raise(sig);
    } else {
        before.sa_handler(sig);
    }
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

int CreateTemporaryFile(const std::string& finalName, std::string& tempName) {
    int slot = FreeSlot();
    std::string name = finalName + ".XXXXXX";
    if (slot < 0 || name.size() >= PATH_MAX) {
        errno = slot < 0 ? EMFILE : ENAMETOOLONG;
        return -1;
    }
    // Recorded before the file exists, so that no moment is left in which
    // a signal would leave it behind; mkstemp fills in the same bytes.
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
    (void)fchmod(fd, CreatedFileMode());
    tempName = Paths[slot];
    return fd;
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

bool IsTemporaryNameOf(std::string_view name, std::string_view finalBase) {
    if (name.size() != finalBase.size() + 1 + UniqueLength) return false;
    if (name.substr(0, finalBase.size()) != finalBase || name[finalBase.size()] != '.') return false;
    for (char c : name.substr(finalBase.size() + 1))
        if (std::strchr(UniqueChars, c) == nullptr || c == '\0') return false;
    return true;
}

FileLock::~FileLock() {
    if (Handle >= 0) close(Handle);   // closing gives the lock up
}

bool OpenFileLock(FileLock& lock, const std::string& path) {
    lock.Handle = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    return lock.Handle >= 0;
}

bool TryFileLock(FileLock& lock) { return flock(lock.Handle, LOCK_EX | LOCK_NB) == 0; }

bool WaitFileLock(FileLock& lock) {
    for (;;) {
        if (flock(lock.Handle, LOCK_EX) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace orblex
