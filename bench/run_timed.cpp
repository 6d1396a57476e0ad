// Runs one command and reports its whole-process wall time and peak
// resident memory:
//
//   run_timed [--out FILE] [--env NAME=VALUE]... -- COMMAND [ARGS...]
//
// Standard input is /dev/null; standard output goes to FILE (/dev/null
// unless given); standard error is kept. Prints one line on standard
// output: "<seconds> <peak RSS in KB> <exit code>". The time runs from just
// before the process is created until it has been reaped, so it holds
// exec, start-up and exit as a user's shell would see them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
    const char* outName = "/dev/null";
    std::vector<std::string> extraEnv;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outName = argv[++i];
        } else if (std::strcmp(argv[i], "--env") == 0 && i + 1 < argc) {
            extraEnv.emplace_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: %s [--out FILE] [--env NAME=VALUE]... -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }

    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& x : extraEnv) {
            std::size_t eq = x.find('=');
            if (std::strncmp(*e, x.c_str(), eq + 1) == 0) replaced = true;
        }
        if (!replaced) env.push_back(*e);
    }
    for (std::string& x : extraEnv) env.push_back(x.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outName, O_WRONLY | O_CREAT | O_TRUNC, 0644);

    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[i], &actions, nullptr, argv + i, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[i], std::strerror(rc));
        return 127;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return 127;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    double seconds = static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %ld %d\n", seconds, usage.ru_maxrss, code);
    return 0;
}
