// Runs a full-screen program on a pseudo-terminal of its own, types keys
// into it and measures what it sends to the terminal:
//
//   pty_probe [--size COLSxROWS] [--env NAME=VALUE]... [--gap MS]
//             [--quiet MS] [--limit MS]
//             --do STEP [--do STEP]... -- COMMAND [ARGS...]
//
// Steps, run in order:
//   settle MS   read output until none has come for MS milliseconds
//   key NAME    send a key (down up left right pgdn pgup home end enter
//               esc tab s, or a single character), then read its answer
//               and what follows it (see below)
//   idle SEC    read output for SEC seconds and measure the program's CPU
//               time over them (as below)
//   resize CxR  give the terminal a new size (the program gets SIGWINCH),
//               then read as after a key
//
// The answer to a step is its output from the first byte up to the first
// stretch of --quiet milliseconds (default 250) without any in which the
// program also rests (uses the processor for less than a tenth of the
// stretch and waits on no disk; /proc/PID/stat and schedstat). Its time is
// that of its last byte, however many pieces it came in and whatever
// pauses lay between them, so a slow answer that starts with a few bytes
// (a box closed, then a search) is timed to its end. An answer settles
// when that quiet comes within --limit milliseconds (default 5000) of the
// step's start; otherwise the step ends at the limit and says so. The
// probe waits in poll with a timeout, never in a loop of its own, and
// looks at the program's processor time twice a quiet stretch, never
// while output comes.
//
// The first line on standard output states the waits:
//   PROBE gap_ms=<g> quiet_ms=<q> limit_ms=<l>
// then every step prints one line:
//   STEP <label> bytes=<all bytes of the step> bursts=<n>
//        first=<bytes of the first burst> t_first=<ms to its first byte>
//        t_burst=<ms to the last byte of the first burst>
//        t_end=<ms to the last byte of the answer> answer=<its bytes>
//        busy=<quiet stretches the program worked through>
//        settled=<yes | no: the answer went on to the limit |
//                 silent: no output came within the limit>
//        [cpu_pct=<percent of one core>]
// A burst is output whose pieces come less than --gap milliseconds apart
// (default 25). For "start" (the implicit first step) times run from the
// moment the process is created; for a key from the moment it was sent.
// A key or a resize goes on reading until no output has come for the gap
// plus 600 ms (or the quiet, if longer), so that output that follows a
// pause (a details panel after 40 hundredths) is counted in the step's
// bytes as a later burst, apart from the answer. The start step reads
// until a quiet of the gap plus 150 ms (or the quiet); "settle" waits for
// its first byte MS milliseconds at most.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

enum class Settled { Yes, No, Silent };

const char* SettledName(Settled s) {
    switch (s) {
        case Settled::Yes: return "yes";
        case Settled::No: return "no";
        case Settled::Silent: return "silent";
    }
    return "?";
}

struct Step {
    std::string label;
    long bytes = 0;
    int bursts = 0;
    long firstBytes = 0;
    double firstByteMs = -1;
    double firstEndMs = -1;
    long answerBytes = 0;
    double answerEndMs = -1;
    int busy = 0;   // quiet stretches in which the program was still working
    Settled settled = Settled::Silent;
    double lastByteAt = 0;
};

// How long a step reads. All in milliseconds; untilMs, when above zero,
// makes the step read for exactly that long (from its start) instead.
struct Reading {
    double firstWaitMs = 0;   // for the first byte at most
    double windowMs = 0;      // the quiet after the answer that ends the step
    double untilMs = 0;
};

struct Probe {
    int master = -1;
    pid_t child = -1;
    double gapMs = 25;
    double quietMs = 250;
    double limitMs = 5000;
};

// The program's use of the processor: its CPU time in milliseconds
// (user + system of the whole process, from /proc/PID/stat, in clock
// ticks; for a program of one thread its time from /proc/PID/schedstat
// in nanoseconds where the kernel keeps it, which is finer) and whether
// it waits on a disk (state D).
struct CpuUse {
    double ms = -1;
    bool onDisk = false;
};

CpuUse ReadCpu(pid_t pid) {
    CpuUse use;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream f(proc + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::size_t close = all.rfind(')');
    if (close == std::string::npos) return use;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0, threads = 0;
    // Fields after the command: state is field 3; utime 14, stime 15,
    // the number of threads 20.
    for (int k = 3; k <= 20 && rest >> field; ++k) {
        if (k == 3) use.onDisk = field == "D";
        if (k == 14) utime = std::atol(field.c_str());
        if (k == 15) stime = std::atol(field.c_str());
        if (k == 20) threads = std::atol(field.c_str());
    }
    use.ms = 1e3 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream sched(proc + "/schedstat");
    long long ns = -1;
    if (threads == 1 && sched >> ns && ns >= 0) use.ms = static_cast<double>(ns) / 1e6;
    return use;
}

// The program counts as at rest over a stretch when it used the
// processor for less than a tenth of it and does not wait on a disk: a
// program that draws a few bytes and then computes its answer is still
// answering, however quiet its screen.
constexpr double BusyShare = 0.1;

bool WorkedOver(const CpuUse& from, const CpuUse& to, double stretchMs) {
    if (from.ms < 0 || to.ms < 0) return false;
    return to.onDisk || to.ms - from.ms >= BusyShare * stretchMs;
}

int PollMs(double ms) { return static_cast<int>(std::ceil(std::max(ms, 0.0))); }

// Reads the step's output. The answer stays open until quietMs pass with
// no output while the program rests; bytes that come after that belong to
// the step but not to its answer. Whether the program rests is told from
// the second half of the quiet stretch: its processor time is read when
// half the stretch has passed and again at its end, so nothing is read
// from /proc while the output comes (that would delay the reading of the
// next piece and so the time of the last byte).
void Drain(const Probe& p, Step& s, double startMs, const Reading& r) {
    char buffer[65536];
    const double window = std::max(r.windowMs, p.quietMs);
    const double half = p.quietMs / 2;
    const double limitAt = startMs + p.limitMs;
    bool any = false;
    bool answerOpen = true;
    double lastAt = startMs;     // the last byte
    double quietFrom = startMs;  // the start of the quiet stretch looked at
    double markAt = -1;          // when the program's time was read in it
    CpuUse markCpu;
    // True when the quiet stretch ends the answer at `now`; when the
    // program worked through its second half, the next half is looked at.
    auto quietEnds = [&](double now) {
        if (markAt < 0 || now - markAt < half / 2) {
            // Not measured over enough of the stretch (the probe itself
            // was held up): measure from now, half a stretch more.
            if (markAt < 0) {
                markAt = now;
                markCpu = ReadCpu(p.child);
            }
            quietFrom = markAt - half;
            return false;
        }
        CpuUse cpu = ReadCpu(p.child);
        if (!WorkedOver(markCpu, cpu, now - markAt)) return true;
        ++s.busy;
        quietFrom = now - half;
        markAt = now;
        markCpu = cpu;
        return false;
    };
    for (;;) {
        double now = NowMs();
        if (any && answerOpen) {
            if (markAt < 0 && now - quietFrom >= half) {
                markAt = now;
                markCpu = ReadCpu(p.child);
            }
            if (now - quietFrom >= p.quietMs && quietEnds(now)) {
                answerOpen = false;
                s.settled = Settled::Yes;
            }
        }
        double deadline = 0;
        if (r.untilMs > 0) {
            deadline = startMs + r.untilMs;
        } else if (!any) {
            deadline = std::min(startMs + r.firstWaitMs, limitAt);
        } else if (answerOpen) {
            deadline = std::min(quietFrom + (markAt < 0 ? half : p.quietMs), limitAt);
        } else {
            // After the answer: until the window's quiet, and never longer
            // than a window past the limit for output that goes on.
            deadline = std::min(lastAt + window, limitAt + window);
        }
        if (now >= deadline) {
            // The limit came inside the answer (or a timed read ended
            // before the answer's quiet).
            if (any && answerOpen) s.settled = Settled::No;
            return;
        }
        pollfd fd{p.master, POLLIN, 0};
        int ready = poll(&fd, 1, PollMs(deadline - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            std::perror("poll");
            return;
        }
        if (ready == 0) continue;   // the deadline is looked at again above
        long n = read(p.master, buffer, sizeof buffer);
        if (n <= 0) {   // the program ended: what it wrote is its answer
            if (any && answerOpen) s.settled = Settled::Yes;
            return;
        }
        double at = NowMs();
        if (any && answerOpen && at - quietFrom >= p.quietMs && quietEnds(at)) {
            answerOpen = false;
            s.settled = Settled::Yes;
        }
        bool newBurst = !any || at - s.lastByteAt >= p.gapMs;
        if (newBurst) ++s.bursts;
        if (s.bursts == 1) {
            if (s.firstByteMs < 0) s.firstByteMs = at - startMs;
            s.firstBytes += n;
            s.firstEndMs = at - startMs;
        }
        if (answerOpen) {
            s.answerBytes += n;
            s.answerEndMs = at - startMs;
            quietFrom = at;
            markAt = -1;
        }
        s.bytes += n;
        s.lastByteAt = at;
        lastAt = at;
        any = true;
    }
}

std::string KeyBytes(const std::string& name) {
    // Application cursor keys, as a terminal sends them once the program
    // has switched the keypad on.
    if (name == "down") return "\033OB";
    if (name == "up") return "\033OA";
    if (name == "right") return "\033OC";
    if (name == "left") return "\033OD";
    if (name == "home") return "\033OH";
    if (name == "end") return "\033OF";
    if (name == "pgdn") return "\033[6~";
    if (name == "pgup") return "\033[5~";
    if (name == "enter") return "\r";
    if (name == "esc") return "\033";
    if (name == "tab") return "\t";
    return name.substr(0, 1);
}

void Print(const Step& s, double cpuPct) {
    std::printf(
        "STEP %s bytes=%ld bursts=%d first=%ld t_first=%.2f t_burst=%.2f t_end=%.2f answer=%ld busy=%d settled=%s",
        s.label.c_str(), s.bytes, s.bursts, s.firstBytes, s.firstByteMs, s.firstEndMs, s.answerEndMs, s.answerBytes,
        s.busy, SettledName(s.settled));
    if (cpuPct >= 0) std::printf(" cpu_pct=%.3f", cpuPct);
    std::printf("\n");
    std::fflush(stdout);
}

// A key or a resize: the answer, then the output that follows a pause.
Reading AfterKey(const Probe& p) { return Reading{p.limitMs, p.gapMs + 600, 0}; }

}  // namespace

int main(int argc, char** argv) {
    Probe p;
    int cols = 80, rows = 25;
    std::vector<std::string> env, steps;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &cols, &rows);
        } else if (a == "--env" && i + 1 < argc) {
            env.emplace_back(argv[++i]);
        } else if (a == "--gap" && i + 1 < argc) {
            p.gapMs = std::atof(argv[++i]);
        } else if (a == "--quiet" && i + 1 < argc) {
            p.quietMs = std::atof(argv[++i]);
        } else if (a == "--limit" && i + 1 < argc) {
            p.limitMs = std::atof(argv[++i]);
        } else if (a == "--do" && i + 1 < argc) {
            steps.emplace_back(argv[++i]);
        } else if (a == "--") {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (i >= argc || p.gapMs <= 0 || p.quietMs <= 0 || p.limitMs <= 0) {
        std::fprintf(stderr,
                     "usage: %s [--size CxR] [--env N=V]... [--gap MS] [--quiet MS] [--limit MS] --do STEP... -- "
                     "COMMAND [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);

    double spawnMs = NowMs();
    p.child = forkpty(&p.master, nullptr, nullptr, &ws);
    if (p.child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (p.child == 0) {
        for (std::string& e : env) putenv(e.data());
        execvp(argv[i], argv + i);
        std::perror(argv[i]);
        _exit(127);
    }
    std::printf("PROBE gap_ms=%g quiet_ms=%g limit_ms=%g\n", p.gapMs, p.quietMs, p.limitMs);

    Step start;
    start.label = "start";
    Drain(p, start, spawnMs, Reading{p.limitMs, p.gapMs + 150, 0});
    Print(start, -1);

    for (const std::string& step : steps) {
        std::istringstream in(step);
        std::string verb, arg;
        in >> verb >> arg;
        Step s;
        s.label = verb + ":" + arg;
        if (verb == "settle") {
            double ms = std::atof(arg.c_str());
            Drain(p, s, NowMs(), Reading{ms, ms, 0});
            Print(s, -1);
        } else if (verb == "key") {
            std::string bytes = KeyBytes(arg);
            double sent = NowMs();
            if (write(p.master, bytes.data(), bytes.size()) < 0) std::perror("write");
            Drain(p, s, sent, AfterKey(p));
            Print(s, -1);
        } else if (verb == "resize") {
            winsize now{};
            int c = cols, r = rows;
            std::sscanf(arg.c_str(), "%dx%d", &c, &r);
            now.ws_col = static_cast<unsigned short>(c);
            now.ws_row = static_cast<unsigned short>(r);
            double sent = NowMs();
            if (ioctl(p.master, TIOCSWINSZ, &now) < 0) std::perror("TIOCSWINSZ");
            Drain(p, s, sent, AfterKey(p));
            Print(s, -1);
        } else if (verb == "idle") {
            double seconds = std::atof(arg.c_str());
            CpuUse before = ReadCpu(p.child);
            double from = NowMs();
            Drain(p, s, from, Reading{0, 0, seconds * 1e3});
            CpuUse after = ReadCpu(p.child);
            double elapsed = NowMs() - from;
            double pct = before.ms < 0 || after.ms < 0 ? -1 : 100.0 * (after.ms - before.ms) / elapsed;
            Print(s, pct);
        } else {
            std::fprintf(stderr, "unknown step: %s\n", step.c_str());
        }
    }

    // Let the program end by itself for a moment, then make sure it does.
    int status = 0;
    for (int k = 0; k < 50 && waitpid(p.child, &status, WNOHANG) == 0; ++k) {
        char sink[4096];
        pollfd fd{p.master, POLLIN, 0};
        if (poll(&fd, 1, 20) > 0 && read(p.master, sink, sizeof sink) <= 0) break;
    }
    if (waitpid(p.child, &status, WNOHANG) == 0) {
        kill(p.child, SIGTERM);
        waitpid(p.child, &status, 0);
    }
    close(p.master);
    std::printf("EXIT %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
