// The run frame around a routine that blocks before its first record, so that a console
// event finds the run initialized and nothing written yet.
#include <chrono>
#include <thread>

#include "run_control/run_frame.h"

namespace {

// The bound: a test that sends no event sees a normal end, with no message, after it.
void blockBeforeAnyOutput() {
    std::this_thread::sleep_for(std::chrono::seconds(20));
}

}  // namespace

int main() {
    zolvex::run_control::runProgram(blockBeforeAnyOutput);
}
