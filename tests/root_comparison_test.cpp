/*
 * Checks that computeRootQuantities yields exactly the listed binary32 and binary64 bit patterns
 * for every quantity, intermediates included, and that three values print as the listed decimals
 * through snprintf. Comparing bits rather than values makes a last-bit or sign-of-zero difference
 * fail.
 */
#include "root_comparison/root_comparison.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>

namespace root_comparison {
namespace {

// bit_cast reinterprets the float's 32 bits as an integer, so negative zero (0x80000000) differs
// from 0.0f, which == would treat as equal.
std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}
std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Every value of the run, the intermediate checkpoints included, as its bit pattern.
TEST(RootComparison, EveryQuantityHasItsBitPattern) {
    const RootQuantities q = computeRootQuantities();
    const struct {
        const char* name;
        float value;
        std::uint32_t bits;
    } singles[] = {
        {"a", q.a, 0x3F800000},
        {"b", q.b, 0x42200000},
        {"c", q.c, 0x3F800000},
        {"D", q.discriminant, 0x44C78000},
        {"s", q.rootOfDiscriminant, 0x421FCCC5},
        {"-b + s", q.sumNumerator, 0xBD4CEC00},
        {"-b - s", q.differenceNumerator, 0xC29FE662},
        {"x1a", q.x1a, 0xBCCCEC00},
        {"x2a", q.x2a, 0xC21FE662},
        {"x1aMod", q.x1aMod, 0xBCCCED9C},
        {"x1TSingle", q.x1TSingle, 0xBCCCED9C},
        {"x2TSingle", q.x2TSingle, 0xC21FE662},
        {"x1TSingle - x1a", q.x1aError, 0xB54E0000},
        {"relX1a", q.relX1a, 0x3800AB63},
        {"relX1aMod", q.relX1aMod, 0x80000000},
        {"relX2a", q.relX2a, 0x80000000},
    };
    for (const auto& s : singles) {
        // The message names the entry and prints its value, since the loop alone would not show
        // which quantity failed.
        EXPECT_EQ(bitsOf(s.value), s.bits) << s.name << " = " << s.value;
    }
    const struct {
        const char* name;
        double value;
        std::uint64_t bits;
    } doubles[] = {
        {"sqrt(D) in double", q.rootOfDiscriminantExact, 0x4043F9989320B7F7},
        {"x1T", q.x1T, 0xBF999DB37D202400},
        {"x2T", q.x2T, 0xC043FCCC49905BFC},
    };
    for (const auto& d : doubles) {
        EXPECT_EQ(bitsOf(d.value), d.bits) << d.name << " = " << d.value;
    }
}

// The decimal values the report's readers see, by the C library as an independent oracle.
TEST(RootComparison, DecimalValuesMatchTheLibrary) {
    const RootQuantities q = computeRootQuantities();
    char text[64];
    // Widening float to double is exact, and a binary fraction has a finite decimal expansion, so
    // enough digits print the value exactly rather than a rounding of it.
    std::snprintf(text, sizeof text, "%.19f", static_cast<double>(q.x1a));
    EXPECT_STREQ(text, "-0.0250148773193359375");
    std::snprintf(text, sizeof text, "%.27f", static_cast<double>(q.x1aMod));
    EXPECT_STREQ(text, "-0.025015644729137420654296875");
    // %.16e gives 17 significant digits, enough to tell any two doubles apart.
    std::snprintf(text, sizeof text, "%.16e", static_cast<double>(q.relX1a));
    EXPECT_STREQ(text, "3.0677194445161149e-05");
}

}  // namespace
}  // namespace root_comparison
