// A pipe between a test and a program's stream, and bounded reads from it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zolvex::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What is left of the time until deadline, for poll: 0 once it has passed.
int remainingMilliseconds(Clock::time_point deadline);

// A pipe for a program's stream: the program gets writeEnd through PtyOptions, the test
// reads readEnd. Both ends close with the pipe.
struct Pipe {
    int readEnd = -1, writeEnd = -1;
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead();
    // Once the program has its copy: the test's copy would keep the pipe from ending.
    void closeWrite();
};

// Reads everything from a descriptor until end of file or the bound; for pipes.
std::string readAll(int descriptor, std::chrono::milliseconds bound = 30s);
// Reads until the text has arrived or the bound passes; returns what was read.
std::string readUntil(int descriptor, std::string_view text, std::chrono::milliseconds bound = 30s);

}  // namespace zolvex::testing
