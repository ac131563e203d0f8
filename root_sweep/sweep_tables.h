// What the terminal shows of each sweep: a table with one row a decade, and the few
// lines that say what the table means. Every number from the run-time's digit generator.
#pragma once

#include <string>

#include "root_sweep/every_float.h"
#include "root_sweep/near_double.h"
#include "root_sweep/sweep.h"

namespace root_sweep {

std::string sweepTable(const SweepResults& results);
std::string everyFloatTable(const EveryFloatResults& results);
std::string nearDoubleTable(const NearDoubleResults& results);

}  // namespace root_sweep
