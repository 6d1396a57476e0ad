#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orblex {

// The one exception to the program's state structs: what the handlers read
// and write stays in plain file-level storage, reached without a call, so
// that every handler is async-signal-safe.
namespace {
constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
// Every other signal whose default action ends the process (signal(7):
// "Term" and "Core"), besides the crash signals below and the real-time
// signals, which are added at run time. Each gives the terminal back and
// then takes its default action, so that whoever waits for the program sees
// the signal. One that is ignored when the handlers go in (a parent's
// choice, or the compile's SIGXFSZ) stays ignored.
constexpr int EndingSignals[] = {
    SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGTRAP, SIGSYS, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#if defined(SIGLOST) && SIGLOST != SIGPWR
    SIGLOST,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
};
#ifdef NSIG
constexpr int SignalLimit = NSIG;
#else
constexpr int SignalLimit = 65;
#endif
// A crash still gives the terminal back before the default action (core
// dump) runs. Under AddressSanitizer its own report of a crash comes first,
// so only an abort is caught there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int CrashSignals[] = {SIGABRT};
#else
constexpr int CrashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#endif

int TtyFd = -1;
termios Original{};
// Prepared bytes, written from the handlers; fixed-size so that nothing is
// allocated or freed while a handler may run.
char LeaveBytes[512];
std::size_t LeaveLength = 0;
char EnterBytes[512];
std::size_t EnterLength = 0;
int WakePipe[2] = {-1, -1};
bool Installed = false;
// What each signal did before the handlers went in, given back when they
// go out and called by our handler where it was a function; Took marks the
// signals that have our handler.
struct sigaction Before[SignalLimit];
bool Took[SignalLimit];

volatile sig_atomic_t Waiting = 0;
volatile sig_atomic_t ExitSignal = 0;
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t RepaintPending = 0;

void WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

void Wake() {
    if (WakePipe[1] >= 0) {
        char b = 1;
        ssize_t ignored = write(WakePipe[1], &b, 1);
        (void)ignored;
    }
}

// The terminal as it was, from inside a handler.
void RestoreTerminalFromHandler() {
    tcsetattr(TtyFd, TCSANOW, &Original);
    WriteAll(TtyFd, LeaveBytes, LeaveLength);
}

void SuspendFromHandler() {
    termios program{};
    bool haveProgram = tcgetattr(TtyFd, &program) == 0;
    RestoreTerminalFromHandler();

    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &unblock, &before);
    kill(getpid(), SIGTSTP);   // stops here until SIGCONT
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);

    if (haveProgram) tcsetattr(TtyFd, TCSANOW, &program);
    WriteAll(TtyFd, EnterBytes, EnterLength);
    RepaintPending = 1;
    Wake();
}

// The end of the process from inside a handler, whichever signal it is:
// the terminal as it was, then Ctrl-C's and the termination signals' exit
// codes, or the signal's own default action for every other signal. Only
// calls that are safe in a handler belong here.
[[noreturn]] void EndRestored(int sig) {
    switch (sig) {
        case SIGINT:
            WriteAll(TtyFd, "^C\n", 3);
            _exit(255);
        case SIGTERM:
        case SIGHUP:
            _exit(128 + sig);
        default:
            EndBySignal(sig);
    }
}

[[noreturn]] void EndFromHandler(int sig) {
    RestoreTerminalFromHandler();
    EndRestored(sig);
}

bool HadFunction(int sig) {
    const struct sigaction& b = Before[sig];
    if (b.sa_flags & SA_SIGINFO) return b.sa_sigaction != nullptr;
    return b.sa_handler != SIG_DFL && b.sa_handler != SIG_IGN;
}

// The handler the signal had before ours, when it was a function.
void CallPrevious(int sig, siginfo_t* info, void* context) {
    if (sig <= 0 || sig >= SignalLimit || !Took[sig] || !HadFunction(sig)) return;
    const struct sigaction& b = Before[sig];
    if (b.sa_flags & SA_SIGINFO)
        b.sa_sigaction(sig, info, context);
    else
        b.sa_handler(sig);
}

// The end from inside a handler, after the terminal is given back and the
// handler that was there before has run (it may end the process itself).
[[noreturn]] void EndChained(int sig, siginfo_t* info, void* context) {
    RestoreTerminalFromHandler();
    CallPrevious(sig, info, context);
    EndRestored(sig);
}

void OnSignal(int sig, siginfo_t* info, void* context) {
    int savedErrno = errno;
    switch (sig) {
        case SIGTSTP:
            SuspendFromHandler();
            break;
        case SIGCONT:
            RepaintPending = 1;
            Wake();
            CallPrevious(sig, info, context);
            break;
        case SIGWINCH:
            ResizePending = 1;
            Wake();
            CallPrevious(sig, info, context);
            break;
        default:
            // SIGINT, SIGTERM, SIGHUP and the ending signals. One that had a
            // handler before ends here, the terminal given back first, so
            // that the earlier handler runs at the moment of the signal.
            if (Took[sig] && HadFunction(sig)) {
                EndChained(sig, info, context);
            } else if (Waiting) {
                ExitSignal = sig;
                Wake();
            } else {
                EndFromHandler(sig);
            }
            break;
    }
    errno = savedErrno;
}

void OnCrash(int sig, siginfo_t* info, void* context) { EndChained(sig, info, context); }

bool IsOurs(const struct sigaction& now) {
    return (now.sa_flags & SA_SIGINFO) && (now.sa_sigaction == OnSignal || now.sa_sigaction == OnCrash);
}

// Our handler in for s, what was there kept once (a second call finds ours).
void Take(int s, const struct sigaction& mine) {
    if (Took[s]) {
        sigaction(s, &mine, nullptr);
        return;
    }
    if (sigaction(s, &mine, &Before[s]) == 0) Took[s] = true;
}

// What s had before, unless someone has set it since.
void GiveBack(int s) {
    if (!Took[s]) return;
    Took[s] = false;
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) == 0 && IsOurs(now)) sigaction(s, &Before[s], nullptr);
}

// Calls act(signal) for each ending signal, the real-time ones included.
template <typename Act>
void ForEachEndingSignal(Act act) {
    for (int s : EndingSignals) act(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX && s < SignalLimit; ++s) act(s);
}

void CopyBytes(char* to, std::size_t& length, const std::string& from) {
    length = from.size() < sizeof LeaveBytes ? from.size() : sizeof LeaveBytes;
    std::memcpy(to, from.data(), length);
}
}  // namespace

void InstallSignalHandlers(int ttyFd, const termios& original, std::string leave, std::string enter) {
    TtyFd = ttyFd;
    Original = original;
    CopyBytes(LeaveBytes, LeaveLength, leave);
    CopyBytes(EnterBytes, EnterLength, enter);
    if (WakePipe[0] < 0 && pipe(WakePipe) == 0) {
        for (int fd : WakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    ExitSignal = 0;
    ResizePending = 0;
    RepaintPending = 0;
    struct sigaction sa {};
    sa.sa_sigaction = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : HandledSignals) sigaddset(&sa.sa_mask, s);
    ForEachEndingSignal([&](int s) { sigaddset(&sa.sa_mask, s); });
    sa.sa_flags = SA_RESTART | SA_SIGINFO;
    for (int s : HandledSignals) Take(s, sa);
    ForEachEndingSignal([&](int s) {
        if (Took[s]) return;   // installed by an earlier call
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) != 0 || (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN)) return;
        Take(s, sa);
    });
    struct sigaction crash {};
    crash.sa_sigaction = OnCrash;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND | SA_SIGINFO;
    for (int s : CrashSignals) Take(s, crash);
    Installed = true;
}

void RemoveSignalHandlers() {
    if (!Installed) return;
    // Every signal gets back what it had, unless someone has set it since
    // (the compile ignores SIGXFSZ while it writes the index).
    for (int s : HandledSignals) GiveBack(s);
    for (int s : CrashSignals) GiveBack(s);
    ForEachEndingSignal([](int s) { GiveBack(s); });
    Installed = false;
    Waiting = 0;
}

[[noreturn]] void EndBySignal(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // Blocked while its handler runs: raised now, it is delivered as the
    // mask lets it through.
    raise(sig);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + sig);   // not reached: the default action ends the process
}

bool SignalEndsWithExitCode(int sig) { return sig == SIGINT || sig == SIGTERM || sig == SIGHUP; }

int SignalWakeFd() { return WakePipe[0]; }
void SetSignalWaiting(bool waiting) { Waiting = waiting ? 1 : 0; }

void DrainSignalWakeFd() {
    if (WakePipe[0] < 0) return;
    char buf[64];
    while (read(WakePipe[0], buf, sizeof buf) > 0) {
    }
}

int TakeExitSignal() {
    int s = ExitSignal;
    ExitSignal = 0;
    return s;
}

bool TakeResizeRequest() {
    bool r = ResizePending != 0;
    ResizePending = 0;
    return r;
}

bool TakeRepaintRequest() {
    bool r = RepaintPending != 0;
    RepaintPending = 0;
    return r;
}

}  // namespace orblex
