// The free-form field of a number: the field a list statement writes for a single or a
// double, in fixed or exponent form as the value's magnitude decides.
#pragma once

namespace zolvex::report_output {

// The free-form field of each number kind: width w, significant digits d shown in fixed
// form (d + 1 in exponent form), exponent digits e.
struct FreeFormFieldShape {
    int width;
    int digits;
    int exponentDigits;
};

inline constexpr FreeFormFieldShape singleFieldShape{15, 7, 2};
inline constexpr FreeFormFieldShape doubleFieldShape{24, 15, 3};
inline constexpr int maxFreeFormFieldWidth = doubleFieldShape.width;

// formatGeneralField, the free-form field itself (the general field of a list statement).
// Writes exactly w characters to out: NaN, Infinity, the fixed form F(w-e-2).(d-k)
// followed by e + 2 blanks, or the exponent form; a zero of either sign is written like
// a positive zero in exponent form. The form is chosen from the value's digits to 9
// (single) or 17 (double) fraction digits.
//   1.0f, 15, 7, 2        -> "   1.000000    "
//   3.0677194e-05f, 15, 7, 2 -> "  3.0677194E-05"
//   -0.0f, 15, 7, 2       -> "  0.0000000E+00"
void formatGeneralField(float value, int w, int d, int e, char* out);
void formatGeneralField(double value, int w, int d, int e, char* out);

}  // namespace zolvex::report_output
