/*
 * Finds a program and runs it to its end, collecting what it writes. RunProgram makes the folder
 * and two pipes, writes the input file, spawns the child, reads both pipes until they end, and
 * only then waits for the exit status. WorkFolder and Pipe clean up in their destructors, so early
 * returns need no cleanup of their own; the folder is declared first and so goes last.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/executable.h"
#include "platform/files.h"

extern char** environ;

namespace orblex {

namespace {
// The regular-file test is needed because a folder can pass the X_OK check too.
bool Runnable(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A pipe whose ends are closed on exec and when it goes.
struct Pipe {
    int Ends[2] = {-1, -1};
    Pipe() = default;
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    // With O_CLOEXEC the child keeps just the copies made by dup2, which do not inherit the flag.
    bool Open() { return pipe2(Ends, O_CLOEXEC) == 0; }
    void CloseRead() {
        if (Ends[0] >= 0) (void)close(Ends[0]);
        // The -1 keeps the destructor from closing a descriptor number that may be in use again by
        // then.
        Ends[0] = -1;
    }
    void CloseWrite() {
        if (Ends[1] >= 0) (void)close(Ends[1]);
        Ends[1] = -1;
    }
};

// A folder for the program to stand in, removed with its contents.
struct WorkFolder {
    std::string Path;
    WorkFolder() = default;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder() {
        if (Path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    bool Make() {
        std::string base = EnvironmentValue("TMPDIR");
        if (base.empty() || base[0] != '/') base = "/tmp";
        std::string name = base + "/orblex-run.XXXXXX";
        if (mkdtemp(name.data()) == nullptr) return false;
        // Set only once mkdtemp has made the folder and filled in the X's, so the destructor never
        // removes one that was not made.
        Path = name;
        return true;
    }
};

std::string ErrorText(int error) { return std::strerror(error); }
}  // namespace

std::string FindProgramOnPath(std::string_view name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        return Runnable(path) ? path : std::string();
    }
    std::string folders = EnvironmentValue("PATH");
    if (folders.empty()) folders = "/usr/local/bin:/usr/bin:/bin";
    std::size_t at = 0;
    // The "<=" lets a trailing colon count as one more empty folder: "/a:" tries /a, then the
    // working folder.
    while (at <= folders.size()) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos) end = folders.size();
        // An empty folder in PATH is the working folder.
        std::string path = end > at ? folders.substr(at, end - at) : std::string(".");
        path += '/';
        path += name;
        if (Runnable(path)) return path;
        at = end + 1;
    }
    return {};
}

bool RunProgram(const std::vector<std::string>& argv, const ProgramInput& input, std::size_t outputLimit,
                ProgramRun& run, std::string& problem) {
    run = ProgramRun{};
    if (argv.empty()) {
        problem = "no program named";
        return false;
    }
    WorkFolder folder;
    Pipe out;
    Pipe err;
    if (!folder.Make() || !out.Open() || !err.Open()) {
        problem = ErrorText(errno);
        return false;
    }
    if (!input.Name.empty()) {
        std::string path = folder.Path + "/" + input.Name;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        bool written = fd >= 0 && PlatformWriteAll(fd, input.Bytes.data(), input.Bytes.size());
        // Saved before close can change errno. A failing close counts as a failed write, but does
        // not replace an earlier error.
        int error = errno;
        if (fd >= 0 && close(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        if (!written) {
            problem = "cannot write " + path + ": " + ErrorText(error);
            return false;
        }
    }
    // The child carries these out in the order they are added, before the program starts.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.Ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.Ends[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.Path.c_str());
    // The child starts with the signals' default actions and none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, and does not search PATH.
    int started = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While the parent holds a write end, read would never report the end of the pipe and the loop
    // below would not finish.
    out.CloseWrite();
    err.CloseWrite();
    if (started != 0) {
        problem = "cannot run " + argv[0] + ": " + ErrorText(started);
        return false;
    }

    char buffer[65536];
    bool outOpen = true;
    bool errOpen = true;
    // Both pipes are drained together: a child blocked on one full pipe while the parent waited on
    // the other would hang them both.
    while (outOpen || errOpen) {
        pollfd wait[2];
        nfds_t count = 0;
        if (outOpen) wait[count++] = {out.Ends[0], POLLIN, 0};
        if (errOpen) wait[count++] = {err.Ends[0], POLLIN, 0};
        if (poll(wait, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            // Any event leads to a read, since a hang-up may come without POLLIN; the read then
            // returns 0 and closes that side.
            if (wait[i].revents == 0) continue;
            bool isOut = wait[i].fd == out.Ends[0];
            ssize_t got = read(wait[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                (isOut ? outOpen : errOpen) = false;
                continue;
            }
            std::size_t n = static_cast<std::size_t>(got);
            if (isOut) {
                // Tested before appending, so a chunk that passes the limit is dropped whole: with
                // limit 100, 90 bytes held and 20 arriving, Output stays at 90.
                if (run.Output.size() + n > outputLimit) {
                    run.OutputCut = true;
                    (void)kill(pid, SIGKILL);
                    outOpen = errOpen = false;
                    break;
                }
                run.Output.append(buffer, n);
            } else if (run.Errors.size() < ErrorsKept) {
                // With 4000 bytes held and 200 arriving, 96 are kept. Later bytes are still read
                // and dropped, so the child does not block on a full pipe.
                run.Errors.append(buffer, std::min(n, ErrorsKept - run.Errors.size()));
            }
        }
    }
    int status = 0;
    // Also reaps the child, so no zombie stays; a wait interrupted by a signal is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        run.ExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.Signal = WTERMSIG(status);
    }
    return true;
}

}  // namespace orblex
