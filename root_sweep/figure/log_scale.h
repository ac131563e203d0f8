// A log axis laid along a stretch of the page or of the screen.
#pragma once

#include "root_sweep/figure/figure.h"

namespace root_sweep::figure {

// Maps range.low to `from` and range.high to `to` (to < from for an axis that grows
// upwards on the page), evenly in the logarithm. A value outside the range goes to the
// nearer end: the figure never draws outside its frame.
class LogScale {
  public:
    LogScale(LogRange range, double from, double to);
    // value > 0; +infinity goes to `to`.
    double position(double value) const;
    // The position of 10^logValue, not clamped: for lines that the frame clips.
    double positionOfLog(double logValue) const;

  private:
    double logLow_;
    double logSpan_;
    double from_;
    double to_;
};

}  // namespace root_sweep::figure
