#include "platform/desktop/launch/SpawnProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kv::platform {

namespace {

// In a forked child only async-signal-safe calls may run: write the errno, then leave.
[[noreturn]] void ReportAndExit(int errorPipe, int error) {
    while (::write(errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// The started program gets default signal handling and an empty signal mask, whatever this
// program set for itself.
void ResetSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            ::sigaction(signal, &standard, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

} // namespace

int SpawnInOwnSession(const QList<QByteArray>& argv, const QByteArray& workingDir) {
    if (argv.isEmpty() || argv.front().isEmpty()) {
        return ENOENT;
    }
    // Everything the children use is built before the fork.
    std::vector<char*> args;
    args.reserve(static_cast<std::size_t>(argv.size()) + 1);
    for (const QByteArray& arg : argv) {
        if (arg.contains('\0')) {
            return EINVAL; // no path or argument can hold a NUL
        }
        args.push_back(const_cast<char*>(arg.constData()));
    }
    args.push_back(nullptr);
    const char* dir = workingDir.isEmpty() ? nullptr : workingDir.constData();

    // The write end closes by itself when the exec succeeds, so the read sees end of file.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        return errno;
    }
    // No handler of this program may run in the children between the fork and the exec.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);

    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(errorPipe[0]);
        ::setsid();
        // The program is the middle child's child: when the middle one ends at once, the
        // program belongs to the session's reaper and never waits on this process.
        const pid_t program = ::_Fork();
        if (program < 0) {
            ReportAndExit(errorPipe[1], errno);
        }
        if (program > 0) {
            ::_exit(0);
        }
        ResetSignals();
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (dir != nullptr && ::chdir(dir) != 0) {
            ReportAndExit(errorPipe[1], errno);
        }
        ::execv(args[0], args.data());
        ReportAndExit(errorPipe[1], errno);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(errorPipe[1]);
    if (middle < 0) {
        ::close(errorPipe[0]);
        return forkError;
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

} // namespace kv::platform
