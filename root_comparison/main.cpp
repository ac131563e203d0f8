// The process entry of roots: the run frame around the root comparison. Arguments and
// environment change nothing.
#include "root_comparison/root_comparison.h"
#include "run_control/run_frame.h"

int main() {
    zolvex::run_control::runProgram(root_comparison::runRootComparison);
}
