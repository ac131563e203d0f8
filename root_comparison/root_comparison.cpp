#include "root_comparison/root_comparison.h"

#include <cmath>

#include "report_output/formatted_output.h"
#include "report_output/list_output.h"
#include "root_comparison/report_layouts.h"
#include "run_control/floating_point_environment.h"
#include "run_control/key_wait.h"

namespace root_comparison {

using zolvex::report_output::OutputItem;
using zolvex::report_output::writeFormatted;
using zolvex::report_output::writeList;
using zolvex::run_control::keyWaiting;
using zolvex::run_control::setFlushToZero;

namespace {

// Read through volatile, so the arithmetic below happens at run time in the precision
// written, and no compiler folds it in a wider one.
volatile float coefficientA = 1.0f;
volatile float coefficientB = 40.0f;
volatile float coefficientC = 1.0f;

}  // namespace

RootQuantities computeRootQuantities() {
    RootQuantities q{};
    q.a = coefficientA;
    q.b = coefficientB;
    q.c = coefficientC;
    q.discriminant = q.b * q.b - 4.0f * q.a * q.c;
    q.rootOfDiscriminant = std::sqrt(q.discriminant);
    q.sumNumerator = -q.b + q.rootOfDiscriminant;
    q.differenceNumerator = -q.b - q.rootOfDiscriminant;
    q.x1a = q.sumNumerator / (2.0f * q.a);
    q.x2a = q.differenceNumerator / (2.0f * q.a);
    // c / (a*x2): the product of the roots is c/a, and no subtraction of near-equal
    // values takes place.
    q.x1aMod = q.c / (q.a * q.x2a);

    const double a = q.a, b = q.b, c = q.c;
    q.rootOfDiscriminantExact = std::sqrt(b * b - 4.0 * a * c);
    q.x1T = (-b + q.rootOfDiscriminantExact) / (2.0 * a);
    q.x2T = (-b - q.rootOfDiscriminantExact) / (2.0 * a);

    // The relative errors are taken in single precision, from the single images of the
    // exact roots.
    q.x1TSingle = static_cast<float>(q.x1T);
    q.x2TSingle = static_cast<float>(q.x2T);
    q.x1aError = q.x1TSingle - q.x1a;
    q.relX1a = q.x1aError / q.x1TSingle;
    q.relX1aMod = (q.x1TSingle - q.x1aMod) / q.x1TSingle;
    q.relX2a = (q.x2TSingle - q.x2a) / q.x2TSingle;
    return q;
}

void runRootComparison() {
    setFlushToZero();
    const RootQuantities q = computeRootQuantities();

    using OI = OutputItem;
    writeList({OI::ofText(" Valorile aproximative si exacte")});
    writeFormatted(report_layouts::x1aLine, {OI::ofText("x1a:        "), OI::ofSingle(q.x1a)});
    writeFormatted(report_layouts::x1aModLine,
                   {OI::ofText("x1aMod, x1T:"), OI::ofSingle(q.x1aMod), OI::ofDouble(q.x1T)});
    writeFormatted(report_layouts::x2Line,
                   {OI::ofText("x2a, x2T:"), OI::ofSingle(q.x2a), OI::ofDouble(q.x2T)});
    writeFormatted(report_layouts::errorsHeading,
                   {OI::ofText(" Erori relative in x1; x1_modificat, x2:")});
    writeList({OI::ofSingle(q.relX1a), OI::ofSingle(q.relX1aMod), OI::ofSingle(q.relX2a)});
    writeFormatted(report_layouts::keyPrompt, {OI::ofText("Apasa orice tasta")});

    // keyWaiting only looks at the console input, so the key that ends the wait stays
    // pending for the shell. The wait is a busy one by design, nothing between the
    // calls: it keeps one processor busy until the key comes.
    while (!keyWaiting()) {
    }
}

}  // namespace root_comparison
