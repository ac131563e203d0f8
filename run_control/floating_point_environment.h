// The floating-point environment of the run: every exception masked, rounding to
// nearest with ties to even, x87 precision of 53 bits; and flush-to-zero for the
// routine of the run.
#pragma once

namespace zolvex::run_control {

struct ProcessorIdentity {
    char vendor[13] = {};  // "GenuineIntel", "AuthenticAMD", ...; "" if none
    bool sse2 = false;     // the SSE2 generation or later
    bool denormalsAreZeroSupported = false;
};

// Clears the exception flags, masks every exception and turns both denormal modes off.
void initializeFloatingPointEnvironment();

// What the processor says of itself, asked anew on every call (the run asks once, when its
// routine turns flush-to-zero on).
ProcessorIdentity processorIdentity();

// Denormal results become zero; on Intel processors of the SSE2 generation that
// support it, denormal operands count as zero too.
void setFlushToZero();

// The raw control registers, for tests; each is 0 on a processor without it.
struct FloatingPointControl {
    unsigned x87ControlWord = 0;  // x86: the x87 unit's control word
    unsigned mxcsr = 0;           // x86: the SSE unit's control and status register
    unsigned fpcr = 0;            // AArch64: the floating-point control register
};
FloatingPointControl currentFloatingPointControl();

}  // namespace zolvex::run_control
