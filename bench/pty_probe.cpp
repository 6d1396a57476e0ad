// Runs a full-screen program on a pseudo-terminal of its own, types keys
// into it and measures what it sends to the terminal:
//
//   pty_probe [--size COLSxROWS] [--env NAME=VALUE]... [--gap MS]
//             --do STEP [--do STEP]... -- COMMAND [ARGS...]
//
// Steps, run in order:
//   settle MS   read output until none has come for MS milliseconds
//   key NAME    send a key (down up left right pgdn pgup home end enter
//               esc tab s, or a single character), then settle as below
//   idle SEC    read output for SEC seconds and measure the program's CPU
//               time (user + system, from /proc/PID/stat) over them
//   resize CxR  give the terminal a new size (the program gets SIGWINCH),
//               then settle as after a key
//
// Every step prints one line on standard output:
//   STEP <label> bytes=<all bytes of the step> bursts=<n>
//        first=<bytes of the first burst> t_first=<ms to its first byte>
//        t_end=<ms to its last byte> [cpu_pct=<percent of one core>]
// A burst is output whose pieces come less than --gap milliseconds apart
// (default 25). For "start" (the implicit first step) times run from the
// moment the process is created; for a key from the moment it was sent.
// "key" settles for the gap plus 600 ms so that output that follows a
// pause (a details panel after 40 hundredths) is counted as a later burst.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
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
    return static_cast<double>(t.tv_sec) * 1e3 + t.tv_nsec / 1e6;
}

struct Step {
    std::string label;
    long bytes = 0;
    int bursts = 0;
    long firstBytes = 0;
    double firstByteMs = -1;
    double firstEndMs = -1;
    double lastByteAt = 0;
};

int master = -1;
pid_t child = -1;
double gapMs = 25;

// Reads output until nothing has come for quietMs, or until untilMs
// (absolute) has passed when it is set. Bursts are counted in the step.
void Drain(Step& s, double startMs, double quietMs, double untilMs) {
    char buffer[65536];
    double lastAt = NowMs();
    bool any = false;
    for (;;) {
        double now = NowMs();
        double wait = untilMs > 0 ? untilMs - now : quietMs - (now - lastAt);
        if (wait <= 0) return;
        pollfd p{master, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(wait) + 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (untilMs > 0 && NowMs() < untilMs) continue;
            if (untilMs <= 0 && NowMs() - lastAt < quietMs) continue;
            return;
        }
        long n = read(master, buffer, sizeof buffer);
        if (n <= 0) return;   // the program ended
        double at = NowMs();
        bool newBurst = !any || at - s.lastByteAt >= gapMs;
        if (newBurst) ++s.bursts;
        if (s.bursts == 1) {
            if (s.firstByteMs < 0) s.firstByteMs = at - startMs;
            s.firstBytes += n;
            s.firstEndMs = at - startMs;
        }
        s.bytes += n;
        s.lastByteAt = at;
        lastAt = at;
        any = true;
    }
}

long CpuTicks(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields after the command: state is field 3; utime 14, stime 15.
    for (int k = 3; k <= 15 && rest >> field; ++k) {
        if (k == 14) utime = std::atol(field.c_str());
        if (k == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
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
    std::printf("STEP %s bytes=%ld bursts=%d first=%ld t_first=%.2f t_end=%.2f", s.label.c_str(), s.bytes,
                s.bursts, s.firstBytes, s.firstByteMs, s.firstEndMs);
    if (cpuPct >= 0) std::printf(" cpu_pct=%.3f", cpuPct);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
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
            gapMs = std::atof(argv[++i]);
        } else if (a == "--do" && i + 1 < argc) {
            steps.emplace_back(argv[++i]);
        } else if (a == "--") {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: %s [--size CxR] [--env N=V]... --do STEP... -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);

    double spawnMs = NowMs();
    child = forkpty(&master, nullptr, nullptr, &ws);
    if (child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (child == 0) {
        for (std::string& e : env) putenv(e.data());
        execvp(argv[i], argv + i);
        std::perror(argv[i]);
        _exit(127);
    }

    Step start;
    start.label = "start";
    Drain(start, spawnMs, gapMs + 150, 0);
    Print(start, -1);

    for (const std::string& step : steps) {
        std::istringstream in(step);
        std::string verb, arg;
        in >> verb >> arg;
        Step s;
        s.label = verb + ":" + arg;
        if (verb == "settle") {
            Drain(s, NowMs(), std::atof(arg.c_str()), 0);
            Print(s, -1);
        } else if (verb == "key") {
            std::string bytes = KeyBytes(arg);
            double sent = NowMs();
            if (write(master, bytes.data(), bytes.size()) < 0) std::perror("write");
            Drain(s, sent, gapMs + 600, 0);
            Print(s, -1);
        } else if (verb == "resize") {
            winsize now{};
            int c = cols, r = rows;
            std::sscanf(arg.c_str(), "%dx%d", &c, &r);
            now.ws_col = static_cast<unsigned short>(c);
            now.ws_row = static_cast<unsigned short>(r);
            double sent = NowMs();
            if (ioctl(master, TIOCSWINSZ, &now) < 0) std::perror("TIOCSWINSZ");
            Drain(s, sent, gapMs + 600, 0);
            Print(s, -1);
        } else if (verb == "idle") {
            double seconds = std::atof(arg.c_str());
            long before = CpuTicks(child);
            double from = NowMs();
            Drain(s, from, 0, from + seconds * 1e3);
            long after = CpuTicks(child);
            double elapsed = (NowMs() - from) / 1e3;
            double pct = before < 0 || after < 0
                             ? -1
                             : 100.0 * static_cast<double>(after - before) / sysconf(_SC_CLK_TCK) / elapsed;
            Print(s, pct);
        } else {
            std::fprintf(stderr, "unknown step: %s\n", step.c_str());
        }
    }

    // Let the program end by itself for a moment, then make sure it does.
    int status = 0;
    for (int k = 0; k < 50 && waitpid(child, &status, WNOHANG) == 0; ++k) {
        char sink[4096];
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && read(master, sink, sizeof sink) <= 0) break;
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
    close(master);
    std::printf("EXIT %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
