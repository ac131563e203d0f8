// How a process ended, as the tests compare it: an exit status or a signal.
#pragma once

#include <sys/wait.h>

namespace zolvex::testing {

struct ExitStatus {
    bool exited = false;  // false: ended by a signal
    int code = 0;         // the exit status, or the signal number
    bool operator==(const ExitStatus&) const = default;

    // From what waitpid reported for a process that has ended.
    static ExitStatus fromWaitStatus(int status) {
        if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
        return {false, WTERMSIG(status)};
    }
};

}  // namespace zolvex::testing
