#include "run_control/floating_point_environment.h"

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define ZOLVEX_X86 1
#endif

namespace zolvex::run_control {
namespace {

#if ZOLVEX_X86
// x87: every exception masked, precision control 53 bits, rounding to nearest.
constexpr std::uint16_t x87ExceptionMasks = 0x3Fu;     // bits 0-5
constexpr std::uint16_t x87ReservedBit = 1u << 6;      // reads as 1
constexpr std::uint16_t x87Precision53Bits = 2u << 8;  // 10b at bits 8-9
constexpr std::uint16_t x87RoundToNearest = 0u << 10;  // 00b at bits 10-11
constexpr std::uint16_t x87ControlWord =
    x87ExceptionMasks | x87ReservedBit | x87Precision53Bits | x87RoundToNearest;
static_assert(x87ControlWord == 0x027F);
// MXCSR: every exception masked, rounding to nearest (00b at bits 13-14), flags clear,
// and both denormal modes off.
constexpr std::uint32_t mxcsrMasked = 0x3Fu << 7;  // the exception masks, bits 7-12
static_assert(mxcsrMasked == 0x1F80);
constexpr std::uint32_t mxcsrFlushToZero = 1u << 15;
constexpr std::uint32_t mxcsrDenormalsAreZero = 1u << 6;
constexpr unsigned cpuidSse2 = 1u << 26;  // leaf 1, EDX
// FXSAVE's 512-byte area holds the MXCSR mask at this offset.
constexpr std::size_t fxsaveAreaLength = 512;
constexpr std::size_t fxsaveMxcsrMaskOffset = 28;

std::uint32_t readMxcsr() {
    std::uint32_t value;
    asm volatile("stmxcsr %0" : "=m"(value));
    return value;
}

void writeMxcsr(std::uint32_t value) {
    asm volatile("ldmxcsr %0" : : "m"(value));
}

std::uint16_t readX87ControlWord() {
    std::uint16_t value;
    asm volatile("fnstcw %0" : "=m"(value));
    return value;
}

// The MXCSR mask that FXSAVE stores: bit 6 set when denormals-are-zero is supported.
// A zero mask stands for the default 0xFFBF of processors without the feature.
bool mxcsrMaskHasDenormalsAreZero() {
    alignas(16) unsigned char area[fxsaveAreaLength];
    std::memset(area, 0, sizeof area);
    asm volatile("fxsave %0" : "=m"(area));
    std::uint32_t mask;
    std::memcpy(&mask, area + fxsaveMxcsrMaskOffset, sizeof mask);
    return (mask & mxcsrDenormalsAreZero) != 0;
}

ProcessorIdentity askProcessor() {
    ProcessorIdentity identity;
    unsigned highestLeaf, ebx, ecx, edx;
    if (__get_cpuid(0, &highestLeaf, &ebx, &ecx, &edx) == 0) return identity;
    std::memcpy(identity.vendor, &ebx, 4);
    std::memcpy(identity.vendor + 4, &edx, 4);
    std::memcpy(identity.vendor + 8, &ecx, 4);
    unsigned eax;
    if (highestLeaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
        identity.sse2 = (edx & cpuidSse2) != 0;
    }
    identity.denormalsAreZeroSupported = identity.sse2 && mxcsrMaskHasDenormalsAreZero();
    return identity;
}

#elif defined(__aarch64__)
constexpr std::uint64_t fpcrFlushToZero = 1ull << 24;  // FZ
// Exception trap enables: IOE, DZE, OFE, UFE, IXE (bits 8-12) and IDE (bit 15).
constexpr std::uint64_t fpcrTrapEnables = 0x1F00 | (1ull << 15);
constexpr std::uint64_t fpcrRounding = 3ull << 22;  // RMode; 00 = to nearest

std::uint64_t readFpcr() {
    std::uint64_t value;
    asm volatile("mrs %0, fpcr" : "=r"(value));
    return value;
}

void writeFpcr(std::uint64_t value) {
    asm volatile("msr fpcr, %0" : : "r"(value));
}

ProcessorIdentity askProcessor() {
    return {};
}
#else
ProcessorIdentity askProcessor() {
    return {};
}
#endif

}  // namespace

void initializeFloatingPointEnvironment() {
    std::feclearexcept(FE_ALL_EXCEPT);
#if ZOLVEX_X86
    std::uint16_t controlWord = x87ControlWord;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(controlWord));
    writeMxcsr(mxcsrMasked);
#elif defined(__aarch64__)
    writeFpcr(readFpcr() & ~(fpcrTrapEnables | fpcrRounding | fpcrFlushToZero));
#else
    std::fesetround(FE_TONEAREST);
#endif
}

ProcessorIdentity processorIdentity() {
    return askProcessor();
}

void setFlushToZero() {
#if ZOLVEX_X86
    const ProcessorIdentity identity = processorIdentity();
    bool intel = std::strcmp(identity.vendor, "GenuineIntel") == 0;
    std::uint32_t modes = mxcsrFlushToZero;
    if (intel && identity.sse2 && identity.denormalsAreZeroSupported) {
        modes |= mxcsrDenormalsAreZero;
    }
    writeMxcsr(readMxcsr() | modes);
#elif defined(__aarch64__)
    writeFpcr(readFpcr() | fpcrFlushToZero);
#endif
}

FloatingPointControl currentFloatingPointControl() {
#if ZOLVEX_X86
    return {.x87ControlWord = readX87ControlWord(), .mxcsr = readMxcsr()};
#elif defined(__aarch64__)
    return {.fpcr = static_cast<unsigned>(readFpcr())};
#else
    return {};
#endif
}

}  // namespace zolvex::run_control
