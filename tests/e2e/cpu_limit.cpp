// Runs a program with a bound on the CPU time it may use, for the end-to-end runs: a loaded
// machine stretches a run's wall time many times over but not the work it does, so the bound holds
// there as well as on an idle one, and a run that spins forever still ends.
//   e2e_cpu_limit SECONDS PROGRAM [ARGS...]
// Its exit code is the program's; a program ended by a signal gives 128 + the signal. The last
// line it writes (to standard error) says how the program ended and the CPU time it used.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
    long seconds = 0;
    const std::string_view limit = argc > 2 ? argv[1] : "";
    auto [end, ec] = std::from_chars(limit.data(), limit.data() + limit.size(), seconds);
    if (argc < 3 || ec != std::errc() || end != limit.data() + limit.size() || seconds <= 0) {
        std::fprintf(stderr, "usage: e2e_cpu_limit SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "e2e_cpu_limit: fork failed: %s\n", std::strerror(errno));
        return 2;
    }
    if (pid == 0) {
        // SIGXCPU at the soft limit; SIGKILL at the hard one, should the program catch SIGXCPU.
        const rlimit cpu{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds + 5)};
        if (setrlimit(RLIMIT_CPU, &cpu) != 0) {
            std::fprintf(stderr, "e2e_cpu_limit: setrlimit failed: %s\n", std::strerror(errno));
            _exit(2);
        }
        execv(argv[2], argv + 2);
        std::fprintf(stderr, "e2e_cpu_limit: could not run %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t got;
    do {
        got = wait4(pid, &status, 0, &usage);
    } while (got < 0 && errno == EINTR);
    if (got != pid) {
        std::fprintf(stderr, "e2e_cpu_limit: wait failed: %s\n", std::strerror(errno));
        return 2;
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFEXITED(status)) {
        std::fprintf(stderr, "%s ended with exit code %d after %.1f s of CPU\n", argv[2], WEXITSTATUS(status), cpu);
        return WEXITSTATUS(status);
    }
    const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const bool overLimit = sig == SIGXCPU || (sig == SIGKILL && cpu >= static_cast<double>(seconds));
    std::fprintf(stderr, "%s was ended by signal %d (%s) after %.1f s of CPU%s\n", argv[2], sig, strsignal(sig), cpu,
                 overLimit ? ": over its CPU limit" : "");
    return 128 + sig;
}
