// The command line of roots-sweep: GNU-style long options (--from=3 and --from 3), the
// coefficients and the range as binary32 values (each the nearest to its text), and
// every rule a range must keep, checked before anything is computed.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "root_sweep/near_double.h"
#include "root_sweep/sweep.h"

namespace root_sweep {

enum class SweepMode { sampled, everyFloat, nearDouble };

struct CommandLine {
    SweepMode mode = SweepMode::sampled;
    SweepSettings sweep;            // sampled and --every-float
    NearDoubleSettings nearDouble;  // --near-double
    std::optional<std::string> tsvPath;
    std::optional<std::string> svgPath;  // the sweep's figure
    unsigned threads = 1;                // every core unless --threads
    bool help = false, version = false;
};

// What is wrong with the command line, in a sentence for standard error.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name; `cores` is the default of --threads.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, unsigned cores);

std::string helpText();
std::string versionText();

}  // namespace root_sweep
