// UInt128: the unsigned 128-bit integer of the digit generator's wide products. The
// compiler's own type where it has one; elsewhere (32-bit targets) PortableUInt128, two
// 64-bit words with the same arithmetic modulo 2^128. Defining ROOTS_PORTABLE_UINT128
// selects the class on any target, so that a 64-bit build can test it.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace zolvex::report_output {

namespace detail {
// The high word of an integer widened to 128 bits: all ones for a negative one.
template <std::integral Integer>
constexpr std::uint64_t signFill(Integer value) {
    if constexpr (std::is_signed_v<Integer>) return value < 0 ? ~std::uint64_t{0} : 0;
    return 0;
}
}  // namespace detail

// The operations of the built-in type that the digit generator uses, and no more: no
// division (dividing by a power of ten is a product with its reciprocal).
class PortableUInt128 {
  public:
    constexpr PortableUInt128() = default;

    // Implicit from any integer, as the built-in type converts: a negative value wraps
    // modulo 2^128, so its high word is all ones.
    template <std::integral Integer>
    constexpr PortableUInt128(Integer value)  // NOLINT(google-explicit-constructor)
        : high_(detail::signFill(value)), low_(static_cast<std::uint64_t>(value)) {}

    static constexpr PortableUInt128 fromWords(std::uint64_t high, std::uint64_t low) {
        PortableUInt128 result;
        result.high_ = high;
        result.low_ = low;
        return result;
    }

    constexpr std::uint64_t high() const { return high_; }
    constexpr std::uint64_t low() const { return low_; }

    // The low 64 bits, as a cast of the built-in type keeps them.
    constexpr explicit operator std::uint64_t() const { return low_; }

    // Both words in full: the product of two 64-bit words split into 32-bit halves, so
    // that no partial sum overflows.
    static constexpr PortableUInt128 multiplyWords(std::uint64_t a, std::uint64_t b) {
        constexpr std::uint64_t lowHalf = 0xffffffffu;
        const std::uint64_t lowLow = (a & lowHalf) * (b & lowHalf);
        const std::uint64_t highLow = (a >> 32) * (b & lowHalf);
        const std::uint64_t lowHigh = (a & lowHalf) * (b >> 32);
        const std::uint64_t highHigh = (a >> 32) * (b >> 32);
        // At most 3 * (2^32 - 1) + (2^32 - 1)^2 = 2^64 - 1.
        const std::uint64_t middle = (lowLow >> 32) + (highLow & lowHalf) + lowHigh;
        return fromWords(highHigh + (highLow >> 32) + (middle >> 32),
                         (middle << 32) | (lowLow & lowHalf));
    }

    friend constexpr PortableUInt128 operator+(PortableUInt128 a, PortableUInt128 b) {
        const std::uint64_t low = a.low_ + b.low_;
        return fromWords(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
    }
    friend constexpr PortableUInt128 operator-(PortableUInt128 a, PortableUInt128 b) {
        return fromWords(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
    }
    friend constexpr PortableUInt128 operator*(PortableUInt128 a, PortableUInt128 b) {
        const PortableUInt128 low = multiplyWords(a.low_, b.low_);
        return fromWords(low.high_ + a.low_ * b.high_ + a.high_ * b.low_, low.low_);
    }
    friend constexpr PortableUInt128 operator&(PortableUInt128 a, PortableUInt128 b) {
        return fromWords(a.high_ & b.high_, a.low_ & b.low_);
    }
    friend constexpr PortableUInt128 operator|(PortableUInt128 a, PortableUInt128 b) {
        return fromWords(a.high_ | b.high_, a.low_ | b.low_);
    }
    friend constexpr PortableUInt128 operator~(PortableUInt128 a) {
        return fromWords(~a.high_, ~a.low_);
    }
    // 0 <= shift < 128, as for the built-in type.
    friend constexpr PortableUInt128 operator<<(PortableUInt128 a, int shift) {
        if (shift == 0) return a;
        if (shift >= 64) return fromWords(a.low_ << (shift - 64), 0);
        return fromWords((a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift);
    }
    friend constexpr PortableUInt128 operator>>(PortableUInt128 a, int shift) {
        if (shift == 0) return a;
        if (shift >= 64) return fromWords(0, a.high_ >> (shift - 64));
        return fromWords(a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift)));
    }

    constexpr PortableUInt128& operator+=(PortableUInt128 b) { return *this = *this + b; }
    constexpr PortableUInt128& operator-=(PortableUInt128 b) { return *this = *this - b; }
    constexpr PortableUInt128& operator*=(PortableUInt128 b) { return *this = *this * b; }
    constexpr PortableUInt128& operator&=(PortableUInt128 b) { return *this = *this & b; }
    constexpr PortableUInt128& operator|=(PortableUInt128 b) { return *this = *this | b; }
    constexpr PortableUInt128& operator<<=(int shift) { return *this = *this << shift; }
    constexpr PortableUInt128& operator>>=(int shift) { return *this = *this >> shift; }
    constexpr PortableUInt128& operator++() { return *this += 1; }

    // The high word first: member order makes the defaulted order numeric.
    friend constexpr bool operator==(const PortableUInt128&, const PortableUInt128&) = default;
    friend constexpr std::strong_ordering operator<=>(const PortableUInt128&,
                                                      const PortableUInt128&) = default;

  private:
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__) && !defined(ROOTS_PORTABLE_UINT128)
using UInt128 = unsigned __int128;
#else
using UInt128 = PortableUInt128;
#endif

}  // namespace zolvex::report_output
