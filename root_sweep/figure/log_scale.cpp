/*
 * Maps values evenly in log10 onto a stretch of the page. The range's low log and its span are
 * kept, so each call costs one log and a multiply-add.
 */
#include "root_sweep/figure/log_scale.h"

#include <algorithm>
#include <cmath>

namespace root_sweep::figure {

LogScale::LogScale(LogRange range, double from, double to)
    : logLow_(std::log10(range.low)),
      logSpan_(std::log10(range.high) - std::log10(range.low)),
      from_(from),
      to_(to) {}

double LogScale::position(double value) const {
    // A value below the range gives a negative fraction, clamped to 0, so it lands at from.
    const double fraction = std::clamp((std::log10(value) - logLow_) / logSpan_, 0.0, 1.0);
    return from_ + fraction * (to_ - from_);
}

double LogScale::positionOfLog(double logValue) const {
    return from_ + (logValue - logLow_) / logSpan_ * (to_ - from_);
}

}  // namespace root_sweep::figure
