// Runs a function in a forked child process and collects what it wrote to its standard
// output and standard error, and how it ended. For behaviour that ends the process
// (a severe report, endRun) or that needs the child's own descriptors 1 and 2.
#pragma once

#include <functional>
#include <string>

#include "tests/support/exit_status.h"

namespace zolvex::testing {

struct ChildStreams {
    // Where each stream of the child goes: captured through a pipe (the default),
    // closed, or a descriptor of the test (a file, a pipe end, a socket) duplicated in.
    static constexpr int captured = -1;
    static constexpr int closed = -2;
    int standardOutput = captured;
    int standardError = captured;
};

// How the child ended (exited, code), and what it wrote.
struct ChildOutcome : ExitStatus {
    std::string standardOutput;
    std::string standardError;
};

// A child running `body`; it ends with status 0 when body returns, and is killed by
// SIGALRM after timeoutSeconds so that no test waits forever. The child always leaves
// through _exit: no static destructors and no leak check of a half-finished process.
class ChildProcess {
  public:
    ChildProcess(const std::function<void()>& body, ChildStreams streams = {},
                 unsigned timeoutSeconds = 30);
    ~ChildProcess();  // kills and reaps a child that finish() was not called for
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads the captured streams to their end and waits for the child.
    ChildOutcome finish();

  private:
    int pid_ = -1;
    int outputPipe_ = -1;
    int errorPipe_ = -1;
};

inline ChildOutcome runInChild(const std::function<void()>& body, ChildStreams streams = {}) {
    return ChildProcess(body, streams).finish();
}

}  // namespace zolvex::testing
