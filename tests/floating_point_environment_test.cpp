/*
 * Checks the floating-point state that initializeFloatingPointEnvironment sets up, whatever state
 * came before it. That state is round to nearest, denormal results kept, and on x86 every
 * exception masked with x87 double precision. setFlushToZero later turns on flushing, and on x86
 * it sets denormals-are-zero only on an Intel processor that supports it. Each test calls
 * initialize first, because these modes persist across tests in the process.
 */
#include "run_control/floating_point_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstring>

namespace zolvex::run_control {
namespace {

// volatile forces the product to be computed at run time under the current modes. The smallest
// normal float halved is a denormal, which survives only while flushing is off.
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

volatile float one = 1.0f;
volatile float three = 3.0f;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Whatever rounding came before, the run rounds to nearest: 1/3 = 0x3EAAAAAA.AA... goes
// up in magnitude on both signs, which no directed mode does.
TEST(FloatingPointEnvironment, RoundsToNearestWhateverModeCameBefore) {
    for (int earlier : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
        SCOPED_TRACE(earlier);
        ASSERT_EQ(std::fesetround(earlier), 0);
        initializeFloatingPointEnvironment();
        // The exact quotient lies just above 0x3EAAAAAA and past the halfway point. Nearest rounds
        // it to ...AB, and the negative quotient to 0xBEAAAAAB.
        EXPECT_EQ(bitsOf(one / three), 0x3EAAAAABu);
        EXPECT_EQ(bitsOf(-one / three), 0xBEAAAAABu);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// These sticky flags are masked out before comparing, because earlier arithmetic may have set
// them.
constexpr unsigned mxcsrFlags = 0x3F;  // sticky exception flags, set by any arithmetic
constexpr unsigned flushToZero = 1u << 15;
constexpr unsigned denormalsAreZero = 1u << 6;

TEST(FloatingPointEnvironment, EveryExceptionMaskedWithDoublePrecision) {
    initializeFloatingPointEnvironment();
    const FloatingPointControl control = currentFloatingPointControl();
    // 0x0F3F selects the six exception masks, precision control and rounding control. 0x023F means
    // every mask set, precision 53-bit double, and rounding to nearest.
    EXPECT_EQ(control.x87ControlWord & 0x0F3F, 0x023Fu);
    // 0x1F80 means all six MXCSR masks set, rounding to nearest, and both flush-to-zero and
    // denormals-are-zero off.
    EXPECT_EQ(control.mxcsr & ~mxcsrFlags, 0x1F80u);
}

TEST(FloatingPointEnvironment, DenormalsAreZeroOnlyOnIntelWithSupport) {
    const ProcessorIdentity identity = processorIdentity();
    EXPECT_EQ(std::strlen(identity.vendor), 12u);
    EXPECT_TRUE(identity.sse2);  // every x86-64 processor has it

    initializeFloatingPointEnvironment();
    setFlushToZero();
    const unsigned mxcsr = currentFloatingPointControl().mxcsr;
    const bool intel = std::strcmp(identity.vendor, "GenuineIntel") == 0;
    EXPECT_NE(mxcsr & flushToZero, 0u);
    EXPECT_EQ((mxcsr & denormalsAreZero) != 0, intel && identity.denormalsAreZeroSupported);
    EXPECT_EQ(mxcsr & 0x1F80, 0x1F80u) << "the masks stay";
}
#endif

}  // namespace
}  // namespace zolvex::run_control
