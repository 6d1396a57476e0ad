// A small full-screen stand-in for the terminal probe's self-check. It
// puts its terminal in raw mode, writes "ready", and answers each key:
//
//   a   "AAA", a pause of PAUSE_MS (the first argument, default 200), then
//       "BBBBB": one answer in two bursts
//   c   "AAA", then 600 ms of work on the processor, then "BBBBB": an
//       answer whose quiet stretch is not its end
//   s   a byte every 2 ms until the next key: an answer that never settles
//   q   ends
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

void Say(const char* text, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

void SleepMs(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Works on the processor until it has used `ms` of its time.
void Work(double ms) {
    volatile unsigned long sink = 0;
    const double until = CpuMs() + ms;
    while (CpuMs() < until) {
        for (int k = 0; k < 10000; ++k) sink = sink + static_cast<unsigned long>(k);
    }
}

bool KeyWithin(int ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    long pauseMs = argc > 1 ? std::atol(argv[1]) : 200;
    termios raw{};
    if (tcgetattr(STDIN_FILENO, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    Say("ready", 5);
    char key = 0;
    while (read(STDIN_FILENO, &key, 1) == 1) {
        if (key == 'q') break;
        if (key == 'a') {
            Say("AAA", 3);
            SleepMs(pauseMs);
            Say("BBBBB", 5);
        } else if (key == 'c') {
            Say("AAA", 3);
            Work(600);
            Say("BBBBB", 5);
        } else if (key == 's') {
            while (!KeyWithin(2)) Say(".", 1);
        }
    }
    return 0;
}
