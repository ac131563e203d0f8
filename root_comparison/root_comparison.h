// The program's own logic: the roots of x^2 + 40x + 1 = 0 by the textbook formula and
// by the rearranged one in single precision, the exact roots in double precision, the
// relative errors, the report and the wait for a key.
#pragma once

namespace root_comparison {

// Every single-precision value is rounded to binary32 after each operation.
struct RootQuantities {
    float a, b, c;
    float discriminant;         // b*b - 4*a*c
    float rootOfDiscriminant;   // sqrt(D)
    float sumNumerator;         // -b + sqrt(D): the cancellation happens here
    float differenceNumerator;  // -b - sqrt(D)
    float x1a, x2a, x1aMod;
    double rootOfDiscriminantExact;
    double x1T, x2T;
    float x1TSingle, x2TSingle;  // the exact roots rounded to single
    float x1aError;              // x1TSingle - x1a, before the division
    float relX1a, relX1aMod, relX2a;
};

RootQuantities computeRootQuantities();

// Computes, writes the seven statements of the report, then waits for a keystroke and
// leaves it pending.
void runRootComparison();

}  // namespace root_comparison
