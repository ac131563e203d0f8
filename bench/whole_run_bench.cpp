// The whole run, side by side with its floor: roots started in a pseudo-terminal with a
// key typed ahead, so it reports and ends at once, against a minimal C program writing
// the same ten records with ten write calls. Runs alternate; prints the medians, the
// peak memory of each, and the ratios.
//
//     whole_run_bench [runs]      (default 200)
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    double microseconds = 0;
    long peakKilobytes = 0;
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

Run runOnce(const char* program) {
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
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    runningChild = pid;
    alarm(10);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    alarm(0);
    runningChild = 0;
    const auto end = std::chrono::steady_clock::now();

    run.microseconds = std::chrono::duration<double, std::micro>(end - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
    signal(SIGALRM, onTimeout);
    const char* programs[2] = {ROOTS_PROGRAM, FLOOR_PROGRAM};
    std::vector<double> times[2];
    long peak[2] = {0, 0};
    std::string screens[2];
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            Run run = runOnce(programs[p]);
            if (run.status != 0) {
                std::fprintf(stderr, "%s ended with status %d\n", programs[p], run.status);
                return 1;
            }
            times[p].push_back(run.microseconds);
            peak[p] = std::max(peak[p], run.peakKilobytes);
            screens[p] = run.screen;
        }
    }
    // The echo of the typed-ahead key comes first on both screens.
    if (screens[0] != screens[1]) {
        std::fprintf(stderr, "the two programs put different bytes on the screen\n");
        return 1;
    }
    const double medians[2] = {median(times[0]), median(times[1])};
    std::printf("whole run in a pseudo-terminal, key typed ahead, %d runs each\n", runs);
    std::printf("%-8s %14s %18s\n", "", "median", "peak memory");
    std::printf("%-8s %11.0f us %15ld KiB\n", "roots", medians[0], peak[0]);
    std::printf("%-8s %11.0f us %15ld KiB\n", "floor", medians[1], peak[1]);
    std::printf("%-8s %13.2fx %17.2fx\n", "ratio", medians[0] / medians[1],
                static_cast<double>(peak[0]) / static_cast<double>(peak[1]));
    return 0;
}
