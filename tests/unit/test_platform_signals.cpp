// The signal handlers of the terminal session: what was installed before
// comes back when they go out, and a handler that was there runs from ours.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "platform/signals.h"

using namespace orblex;

namespace {

volatile sig_atomic_t Seen[NSIG];
int ReportFd = -1;

void Record(int sig) { Seen[sig] = Seen[sig] + 1; }
void RecordWithInfo(int sig, siginfo_t*, void*) { Seen[sig] = Seen[sig] + 1; }
void Report(int sig) {
    char b = static_cast<char>(sig);
    ssize_t ignored = write(ReportFd, &b, 1);
    (void)ignored;
}

// The handlers of the signals a test touches, put back when it ends.
class SavedHandlers {
public:
    explicit SavedHandlers(std::vector<int> signals) : signals_(std::move(signals)) {
        for (int s : signals_) sigaction(s, nullptr, &saved_[s]);
    }
    ~SavedHandlers() {
        RemoveSignalHandlers();
        for (int s : signals_) sigaction(s, &saved_[s], nullptr);
    }

private:
    std::vector<int> signals_;
    struct sigaction saved_[NSIG] {};
};

void Set(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

bool Has(int sig, void (*handler)(int)) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return !(now.sa_flags & SA_SIGINFO) && now.sa_handler == handler;
}

void InstallOnNothing() {
    // No terminal: the handlers' writes and mode changes go nowhere.
    int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    InstallSignalHandlers(fd, termios{}, "", "");
}

const std::vector<int> SessionSignals = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH,
                                         SIGQUIT, SIGUSR1, SIGPIPE, SIGABRT};

TEST(SignalHandlers, GoingOutGivesBackEveryHandlerThatWasThere) {
    SavedHandlers keep(SessionSignals);
    for (int s : SessionSignals) Set(s, &Record);
    InstallOnNothing();
    for (int s : SessionSignals) EXPECT_FALSE(Has(s, &Record)) << "not taken: " << s;
    // Installed again (the session does so once ncurses is up): what was
    // there first still comes back.
    InstallOnNothing();
    RemoveSignalHandlers();
    for (int s : SessionSignals) EXPECT_TRUE(Has(s, &Record)) << "not given back: " << s;
}

TEST(SignalHandlers, GoingOutGivesBackTheDefaultWhereThereWasNoHandler) {
    SavedHandlers keep(SessionSignals);
    for (int s : SessionSignals) Set(s, SIG_DFL);
    InstallOnNothing();
    RemoveSignalHandlers();
    for (int s : SessionSignals) EXPECT_TRUE(Has(s, SIG_DFL)) << s;
}

TEST(SignalHandlers, AHandlerSetMeanwhileStays) {
    SavedHandlers keep(SessionSignals);
    for (int s : SessionSignals) Set(s, SIG_DFL);
    InstallOnNothing();
    Set(SIGINT, &Record);
    Set(SIGWINCH, SIG_IGN);
    RemoveSignalHandlers();
    EXPECT_TRUE(Has(SIGINT, &Record));
    EXPECT_TRUE(Has(SIGWINCH, SIG_IGN));
    EXPECT_TRUE(Has(SIGTERM, SIG_DFL));
}

TEST(SignalHandlers, ResizeAndContinueReachTheHandlerThatWasThereToo) {
    SavedHandlers keep(SessionSignals);
    struct Case {
        int sig;
        bool withInfo;
    };
    for (Case c : {Case{SIGWINCH, false}, Case{SIGCONT, false}, Case{SIGWINCH, true}}) {
        if (c.withInfo) {
            struct sigaction sa {};
            sa.sa_sigaction = &RecordWithInfo;
            sa.sa_flags = SA_SIGINFO;
            sigemptyset(&sa.sa_mask);
            sigaction(c.sig, &sa, nullptr);
        } else {
            Set(c.sig, &Record);
        }
        Seen[c.sig] = 0;
        InstallOnNothing();
        TakeResizeRequest();
        TakeRepaintRequest();
        raise(c.sig);
        EXPECT_EQ(Seen[c.sig], 1) << c.sig << (c.withInfo ? " with info" : "");
        if (c.sig == SIGWINCH) {
            EXPECT_TRUE(TakeResizeRequest());
        } else {
            EXPECT_TRUE(TakeRepaintRequest());
        }
        RemoveSignalHandlers();
    }
}

// In a child: the handler that was there runs, then the program ends as it
// would have without it.
struct EndCase {
    int sig;
    bool exits;   // with an exit code, else by the signal
    int status;   // the exit code or the signal
};

TEST(SignalHandlers, AnEndingSignalRunsTheHandlerThatWasThereAndStillEnds) {
    const std::vector<EndCase> cases = {
        {SIGTERM, true, 128 + SIGTERM}, {SIGHUP, true, 128 + SIGHUP}, {SIGINT, true, 255},
        {SIGUSR1, false, SIGUSR1},      {SIGQUIT, false, SIGQUIT},
    };
    for (const EndCase& c : cases) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            ReportFd = pipeFds[1];
            Set(c.sig, &Report);
            InstallOnNothing();
            raise(c.sig);
            _exit(3);   // not reached
        }
        close(pipeFds[1]);
        char got = 0;
        ssize_t n = read(pipeFds[0], &got, 1);
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(n, 1) << "the earlier handler did not run for " << c.sig;
        EXPECT_EQ(got, static_cast<char>(c.sig));
        if (c.exits) {
            ASSERT_TRUE(WIFEXITED(status)) << c.sig;
            EXPECT_EQ(WEXITSTATUS(status), c.status) << c.sig;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.sig;
            EXPECT_EQ(WTERMSIG(status), c.status) << c.sig;
        }
    }
}

}  // namespace
