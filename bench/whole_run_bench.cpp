// The whole run, side by side with its floor: roots started in a pseudo-terminal with a
// key typed ahead, so it reports and ends at once, against a minimal C program writing
// the same ten records with ten write calls. Runs alternate between the two programs;
// prints the medians of the time and of the peak memory of each, and their ratios.
//
//     whole_run_bench [runs]      (default 200; each run is one timed and one measured
//                                  start of each program)
//
// The time runs from fork to the reaped exit. The peak memory is the resident high-water
// mark of the program's own image (VmHWM), read as it ends: a run stops at its exit under
// ptrace for that, so those runs are apart from the timed ones. (The rusage of a child
// will not do: its maximum counts the pages of the forked copy of this benchmark, before
// the exec, and they outweigh a small static program's.)
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Run {
    double microseconds = 0;
    long peakKilobytes = -1;  // measured runs only
    int status = -1;
    std::string screen;
};

volatile pid_t runningChild = 0;

// A run that has not ended within the bound is ended, so the benchmark always finishes.
void onTimeout(int) {
    if (runningChild > 0) kill(runningChild, SIGKILL);
}

std::string drain(int master) {
    std::string screen;
    char buffer[4096];
    pollfd entry{master, POLLIN, 0};
    while (poll(&entry, 1, 0) > 0) {
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        screen.append(buffer, static_cast<std::size_t>(got));
    }
    return screen;
}

// "VmHWM:\t     876 kB" in /proc/PID/status; -1 when it cannot be read.
long highWaterKilobytes(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    char status[8192];
    const ssize_t got = read(descriptor, status, sizeof status - 1);
    close(descriptor);
    if (got <= 0) return -1;
    status[got] = '\0';
    const char* field = std::strstr(status, "\nVmHWM:");
    return field != nullptr ? std::strtol(field + 7, nullptr, 10) : -1;
}

// Waits for the child to end; a measured child stops at its exit first, where its peak
// memory is read. Other stops of a traced child pass the signal on.
int reap(pid_t pid, bool measured, Run& run) {
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, 0) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (!WIFSTOPPED(status)) return status;
        int passOn = WSTOPSIG(status);
        if (passOn == SIGTRAP) {
            passOn = 0;
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                run.peakKilobytes = highWaterKilobytes(pid);
            } else if (measured) {
                // The stop after the exec: from here on only the exit is of interest.
                ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            }
        }
        ptrace(PTRACE_CONT, pid, nullptr, passOn);
    }
}

Run runOnce(const char* program, bool measured) {
    Run run;
    int master, slave;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
    (void)!write(master, "k", 1);  // typed ahead: the wait ends at its first look

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        for (int target = 0; target < 3; ++target) dup2(slave, target);
        close(master);
        close(slave);
        if (measured) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    runningChild = pid;
    alarm(10);
    const int status = reap(pid, measured, run);
    alarm(0);
    runningChild = 0;
    const auto end = std::chrono::steady_clock::now();

    run.microseconds = std::chrono::duration<double, std::micro>(end - start).count();
    if (status >= 0) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.screen = drain(master);
    close(master);
    close(slave);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    if (runs < 1) {
        std::fprintf(stderr, "usage: whole_run_bench [runs]\n");
        return 2;
    }
    signal(SIGALRM, onTimeout);
    const char* programs[2] = {ROOTS_PROGRAM, FLOOR_PROGRAM};
    std::vector<double> times[2], peaks[2];
    std::string screens[2];
    for (int i = 0; i < runs; ++i) {
        for (bool measured : {false, true}) {
            for (int p = 0; p < 2; ++p) {
                Run run = runOnce(programs[p], measured);
                if (run.status != 0) {
                    std::fprintf(stderr, "%s ended with status %d\n", programs[p], run.status);
                    return 1;
                }
                if (measured) {
                    if (run.peakKilobytes < 0) {
                        std::fprintf(stderr,
                                     "%s: no peak memory (a measured run is traced to "
                                     "its exit; ptrace refused?)\n",
                                     programs[p]);
                        return 1;
                    }
                    peaks[p].push_back(static_cast<double>(run.peakKilobytes));
                } else {
                    times[p].push_back(run.microseconds);
                }
                screens[p] = run.screen;
            }
        }
    }
    // The echo of the typed-ahead key comes first on both screens.
    if (screens[0] != screens[1]) {
        std::fprintf(stderr, "the two programs put different bytes on the screen\n");
        return 1;
    }
    const double time[2] = {median(times[0]), median(times[1])};
    const double peak[2] = {median(peaks[0]), median(peaks[1])};
    std::printf("whole run in a pseudo-terminal, key typed ahead, %d runs each, medians\n", runs);
    std::printf("%-8s %14s %18s\n", "", "time", "peak memory");
    std::printf("%-8s %11.0f us %14.0f KiB\n", "roots", time[0], peak[0]);
    std::printf("%-8s %11.0f us %14.0f KiB\n", "floor", time[1], peak[1]);
    std::printf("%-8s %13.2fx %17.2fx\n", "ratio", time[0] / time[1], peak[0] / peak[1]);
    return 0;
}
