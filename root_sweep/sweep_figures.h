// What each sweep looks like as a figure (root_sweep/figure): its curves, the lines they
// are measured against, and its titles naming the equation swept. One figure serves
// --svg and the text plot after the table.
//
//   sampled        the relative error of the small root over b: both formulas in both
//                  formats, the unit roundoffs, the predicted growth u b^2 / (2ac), the
//                  100% plateau, and b = 40 labelled with what roots prints there
//   --every-float  the same over the bins: each series' largest error in the bin, at
//                  the b where it occurs, and beneath it, lighter, its median
//   --near-double  the error over delta: the textbook, rearranged and Kahan small
//                  roots in both formats, with the predicted growth u / sqrt(8 delta)
#pragma once

#include <string>

#include "root_sweep/every_float.h"
#include "root_sweep/figure/figure.h"
#include "root_sweep/near_double.h"
#include "root_sweep/sweep.h"

namespace root_sweep {

figure::Figure sweepFigure(const SweepResults& results);
figure::Figure everyFloatFigure(const EveryFloatResults& results);
figure::Figure nearDoubleFigure(const NearDoubleResults& results);

// The relative error of x1a as roots' report prints it: (x1T - x1a) / x1T in binary32,
// x1T the binary64 root rounded to binary32, in the report's free-form field without its
// leading blanks. At b = 40: "3.0677194E-05".
std::string reportedRelativeError(float x1a, double x1T);

// "x² + bx + 1 = 0", "2x² + bx − 0.5 = 0": the equation with a and c as the binary32
// values swept, each the shortest text that reads back to it.
std::string equationText(float a, float c);

}  // namespace root_sweep
