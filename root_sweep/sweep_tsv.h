// The sweeps' data as TSV files: a header line, then one row a point (a bin for
// --every-float), tab-separated, each number the shortest decimal text that reads back
// to the same binary64 value (a binary32 value is held exactly in one). Scripts and
// spreadsheets read the columns by the header, which stays as it is.
#pragma once

#include <string>

#include "root_sweep/every_float.h"
#include "root_sweep/near_double.h"
#include "root_sweep/sweep.h"

namespace root_sweep {

// b  ref  f32_textbook  f32_rearranged  f64_textbook  f64_rearranged
// relerr_f32_textbook ... (the four)  bits_f32_textbook ... (the four)
std::string sweepTsvHeader();
std::string sweepTsv(const SweepResults& results);

// bin_low  bin_high  values  then for each measure the four series:
// max_relerr_*  worst_b_*  median_relerr_*  max_bits_*  median_bits_*
std::string everyFloatTsvHeader();
std::string everyFloatTsv(const EveryFloatResults& results);

// format  delta  held_delta  b  discriminant  kahan_discriminant  exact_discriminant
// relerr_discriminant  relerr_kahan_discriminant  ref  textbook  rearranged  kahan
// relerr_textbook ...  bits_textbook ...
std::string nearDoubleTsvHeader();
std::string nearDoubleTsv(const NearDoubleResults& results);

}  // namespace root_sweep
