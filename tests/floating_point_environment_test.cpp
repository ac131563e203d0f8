#include "run_control/floating_point_environment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zolvex::run_control {
namespace {

volatile float smallestNormal = 1.17549435e-38f;
volatile float half = 0.5f;

float denormalResult() {
    return smallestNormal * half;
}

TEST(FloatingPointEnvironment, DenormalResultsSurviveUntilFlushToZero) {
    initializeFloatingPointEnvironment();
    EXPECT_NE(denormalResult(), 0.0f);
    setFlushToZero();
    EXPECT_EQ(denormalResult(), 0.0f);
    initializeFloatingPointEnvironment();  // both denormal modes off again
    EXPECT_NE(denormalResult(), 0.0f);
}

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned mxcsrFlags = 0x3F;  // sticky exception flags, set by any arithmetic
constexpr unsigned flushToZero = 1u << 15;
constexpr unsigned denormalsAreZero = 1u << 6;

TEST(FloatingPointEnvironment, EveryExceptionMaskedWithDoublePrecision) {
    initializeFloatingPointEnvironment();
    const FloatingPointControl control = currentFloatingPointControl();
    EXPECT_EQ(control.x87ControlWord & 0x0F3F, 0x023Fu);
    EXPECT_EQ(control.sseControl & ~mxcsrFlags, 0x1F80u);
}

TEST(FloatingPointEnvironment, DenormalsAreZeroOnlyOnIntelWithSupport) {
    const ProcessorIdentity& identity = processorIdentity();
    EXPECT_EQ(&identity, &processorIdentity()) << "the processor is asked once";
    EXPECT_EQ(std::strlen(identity.vendor), 12u);
    EXPECT_TRUE(identity.sse2);  // every x86-64 processor has it

    initializeFloatingPointEnvironment();
    setFlushToZero();
    const unsigned mxcsr = currentFloatingPointControl().sseControl;
    const bool intel = std::strcmp(identity.vendor, "GenuineIntel") == 0;
    EXPECT_NE(mxcsr & flushToZero, 0u);
    EXPECT_EQ((mxcsr & denormalsAreZero) != 0, intel && identity.denormalsAreZeroSupported);
    EXPECT_EQ(mxcsr & 0x1F80, 0x1F80u) << "the masks stay";
}
#endif

}  // namespace
}  // namespace zolvex::run_control
