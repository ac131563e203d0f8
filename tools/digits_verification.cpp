#include "tools/digits_verification.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string_view>

namespace zolvex::report_output::verification {
namespace {

constexpr DigitRequest runTimeRequests[] = {
    DigitRequest::significant(7),  DigitRequest::significant(8),  DigitRequest::fraction(9, 15),
    DigitRequest::fraction(0, 13), DigitRequest::fraction(1, 13), DigitRequest::fraction(2, 13),
    DigitRequest::fraction(3, 13), DigitRequest::fraction(4, 13), DigitRequest::fraction(5, 13),
    DigitRequest::fraction(6, 13), DigitRequest::fraction(7, 13), DigitRequest::fraction(8, 13),
    DigitRequest::fraction(9, 13),
};

// Fraction requests of 0 to this many places, under a cap that does not bind, are also
// checked for every binary32 value: the places that the generator rounds from a whole-number
// product.
constexpr int wholeNumberPlaces = 19;

// |v| = 0.digits x 10^exponent, every digit of it, without trailing zeros.
struct Expansion {
    char digits[800];
    int length = 0;
    int exponent = 0;
};

// Significant digits std::to_chars must print for the expansion to be complete: those
// of m * 2^e, or of m * 5^-e when e < 0.
int digitsToPrint(double magnitude) {
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    const int e = std::max(binaryExponent - 53, -1074);
    const double bits = 53 + (e >= 0 ? e : -e * 2.3219280948873623);
    return static_cast<int>(bits * 0.30102999566398120) + 3;
}

void expand(double magnitude, Expansion& expansion) {
    char text[1200];
    const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, digitsToPrint(magnitude))
                          .ptr;
    // "d.ddde+XX" -> digits "dddd", exponent XX + 1
    const std::string_view printed(text, static_cast<std::size_t>(end - text));
    const std::size_t e = printed.find('e');
    expansion.digits[0] = printed[0];
    printed.copy(expansion.digits + 1, e - 2, 2);
    expansion.length = static_cast<int>(e - 1);
    while (expansion.length > 1 && expansion.digits[expansion.length - 1] == '0') {
        --expansion.length;
    }
    const std::string_view exponentText = printed.substr(e + 1);
    const std::size_t skip = exponentText[0] == '+' ? 1 : 0;
    std::from_chars(exponentText.data() + skip, exponentText.data() + exponentText.size(),
                    expansion.exponent);
    expansion.exponent += 1;
}

DecimalDigits withDigits(DigitsKind kind, bool negative, int exponent, std::string_view digits) {
    DecimalDigits result;
    result.kind = kind;
    result.negative = negative;
    result.exponent = exponent;
    result.length = static_cast<std::int32_t>(digits.size());
    digits.copy(result.generated, 37);
    return result;
}

// Adds one unit in the last place; true when it carried out of the first digit.
bool increment(char* digits, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

DecimalDigits zeroResult(bool negative, DigitRequest request) {
    const long long length = request.mode == DigitRequest::Mode::significant
                                 ? request.count
                                 : std::min<long long>(request.count + 1LL, request.cap);
    DecimalDigits result = withDigits(DigitsKind::zero, negative, 0, "");
    result.length = static_cast<std::int32_t>(std::max(length, 0LL));
    std::fill_n(result.generated, std::min(result.length, 37), '0');
    return result;
}

// The expansion rounded for the request: its first count digits, ties to even.
DecimalDigits roundExpansion(const Expansion& expansion, bool negative, DigitRequest request) {
    int exponent = expansion.exponent;
    const bool fraction = request.mode == DigitRequest::Mode::fraction;
    long long count =
        fraction ? std::min<long long>(request.count + 1LL * exponent, request.cap) : request.count;
    if (count < 0) return zeroResult(negative, request);
    const int rounded = static_cast<int>(std::min(count, 37LL));
    char kept[40];
    for (int i = 0; i < rounded; ++i) kept[i] = i < expansion.length ? expansion.digits[i] : '0';
    // The discarded digits against "5", without trailing zeros: "49" < "5" < "5001";
    // equal is an exact half; nothing discarded is below.
    int order = -1;
    if (rounded < expansion.length) {
        const char first = expansion.digits[rounded];
        order = first != '5' ? (first > '5' ? 1 : -1) : (expansion.length > rounded + 1 ? 1 : 0);
    }
    const bool lastOdd = rounded > 0 && (kept[rounded - 1] - '0') % 2 == 1;
    int shown = rounded;
    if (order > 0 || (order == 0 && lastOdd)) {
        if (increment(kept, rounded)) {
            kept[0] = '1';
            exponent += 1;
            if (fraction) count = std::min<long long>(count + 1, request.cap);
            count = std::max(count, 1LL);
            shown = static_cast<int>(std::min(count, 37LL));
            std::fill(kept + 1, kept + shown, '0');
        }
    } else if (count == 0) {
        return zeroResult(negative, request);
    }
    DecimalDigits result = withDigits(DigitsKind::finite, negative, exponent,
                                      std::string_view(kept, static_cast<std::size_t>(shown)));
    result.length = static_cast<std::int32_t>(count);
    return result;
}

// The oracle's view of one value: its expansion, worked out once for all requests.
class Oracle {
  public:
    explicit Oracle(double value) : value_(value) {
        if (std::isfinite(value) && value != 0) expand(std::fabs(value), expansion_);
    }

    DecimalDigits digits(DigitRequest request) const {
        const bool negative = std::signbit(value_);
        if (std::isnan(value_)) return withDigits(DigitsKind::nan, false, 0, "NaN");
        if (std::isinf(value_)) return withDigits(DigitsKind::infinity, negative, 0, "Infinity");
        if (value_ == 0) return zeroResult(negative, request);
        return roundExpansion(expansion_, negative, request);
    }

  private:
    double value_;
    Expansion expansion_;
};

}  // namespace

std::span<const DigitRequest> binary32Requests() {
    return runTimeRequests;
}

DecimalDigits expectedDigits(double value, DigitRequest request) {
    return Oracle(value).digits(request);
}

bool sameDigits(const DecimalDigits& a, const DecimalDigits& b) {
    return a.kind == b.kind && a.negative == b.negative && a.exponent == b.exponent &&
           a.length == b.length && std::string_view(a.generated) == std::string_view(b.generated);
}

namespace {

std::string describe(const DecimalDigits& digits) {
    constexpr const char* kinds[] = {"finite", "zero", "infinity", "nan"};
    return std::string(kinds[static_cast<int>(digits.kind)]) + (digits.negative ? " - " : " + ") +
           digits.generated + " (" + std::to_string(digits.length) + " digits) " +
           std::to_string(digits.exponent);
}

std::string describeRequest(DigitRequest request) {
    if (request.mode == DigitRequest::Mode::significant) {
        return "sig " + std::to_string(request.count);
    }
    return "frac " + std::to_string(request.count) + " " + std::to_string(request.cap);
}

template <typename Value>
void checkOne(Value value, const Oracle& oracle, std::string_view format, std::uint64_t bits,
              DigitRequest request, CheckCounts& counts, const MismatchSink& sink) {
    const DecimalDigits actual = toDecimalDigits(value, request);
    const DecimalDigits expected = oracle.digits(request);
    ++counts.requests;
    if (sameDigits(expected, actual)) return;
    ++counts.mismatches;
    sink(describeMismatch(format, bits, request, expected, actual));
}

// The result's digits as the two whole numbers of roundToPlaces at d places: the digits
// before the point (the first `exponent`) and the d after it; false for a result that is
// neither zero nor finite, or of more than 19 digits on either side of the point.
bool wholeNumbersOf(const DecimalDigits& digits, int d, std::uint64_t& integerPart,
                    std::uint64_t& fraction) {
    integerPart = 0;
    fraction = 0;
    if (digits.kind == DigitsKind::zero) return true;
    if (digits.kind != DigitsKind::finite || d > 19 || digits.exponent > 19) return false;
    for (int i = 0; i < digits.length; ++i) {
        const int digit = digits.generated[i] - '0';
        if (i < digits.exponent) {
            integerPart = integerPart * 10 + digit;
        } else {
            fraction = fraction * 10 + digit;
        }
    }
    return true;
}

// roundToPlaces(value, d), where it holds the value, against the oracle's digits at d
// places under a cap that never binds: the same digits on either side of the point, and
// the sign bit. A value that it leaves to toDecimalDigits is no request of its own.
template <typename Value>
void checkRoundedToPlaces(Value value, const Oracle& oracle, std::string_view format,
                          std::uint64_t bits, int d, CheckCounts& counts,
                          const MismatchSink& sink) {
    const RoundedToPlaces actual = roundToPlaces(value, d);
    if (!actual.held) return;
    ++counts.requests;
    const DecimalDigits expected = oracle.digits(DigitRequest::fraction(d, 1 << 30));
    std::uint64_t integerPart = 0;
    std::uint64_t fraction = 0;
    if (wholeNumbersOf(expected, d, integerPart, fraction) && integerPart == actual.integerPart &&
        fraction == actual.fraction && expected.negative == actual.negative) {
        return;
    }
    ++counts.mismatches;
    char hex[17] = {};
    std::to_chars(hex, hex + 16, bits, 16);
    sink(std::string(format) + " " + hex + " roundToPlaces " + std::to_string(d) + ": expected " +
         describe(expected) + ", got " + (actual.negative ? "- " : "+ ") +
         std::to_string(actual.integerPart) + " and " + std::to_string(actual.fraction));
}

}  // namespace

std::string describeMismatch(std::string_view format, std::uint64_t bits, DigitRequest request,
                             const DecimalDigits& expected, const DecimalDigits& actual) {
    char hex[17] = {};
    std::to_chars(hex, hex + 16, bits, 16);
    return std::string(format) + " " + hex + " " + describeRequest(request) + ": expected " +
           describe(expected) + ", got " + describe(actual);
}

CheckCounts checkBinary32(std::uint64_t first, std::uint64_t last, std::uint64_t stride,
                          const MismatchSink& sink) {
    CheckCounts counts;
    for (std::uint64_t bits = first; bits < last; bits += stride) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        ++counts.values;
        const Oracle oracle(value);
        for (const DigitRequest request : runTimeRequests) {
            checkOne(value, oracle, "f32", bits, request, counts, sink);
        }
        for (int d = 0; d <= wholeNumberPlaces; ++d) {
            checkOne(value, oracle, "f32", bits, DigitRequest::fraction(d, 37), counts, sink);
            checkRoundedToPlaces(value, oracle, "f32", bits, d, counts, sink);
        }
    }
    return counts;
}

CheckCounts checkBinary64(std::uint64_t seed, std::uint64_t count, const MismatchSink& sink,
                          std::atomic<std::uint64_t>* valuesDone) {
    std::mt19937_64 random(seed);
    CheckCounts counts;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t bits = random();
        if (i % 2 == 1) {
            // Biased exponents 1023 +- 70: decimal exponents within about +-21.
            const std::uint64_t biased = 953 + random() % 141;
            bits = (bits & 0x800fffffffffffffull) | (biased << 52);
        }
        const auto value = std::bit_cast<double>(bits);
        ++counts.values;
        const Oracle oracle(value);
        for (int n = 1; n <= 37; ++n) {
            checkOne(value, oracle, "f64", bits, DigitRequest::significant(n), counts, sink);
        }
        const int cap = static_cast<int>(1 + random() % 60);
        for (int d = 0; d <= 40; ++d) {
            checkOne(value, oracle, "f64", bits, DigitRequest::fraction(d, cap), counts, sink);
            checkRoundedToPlaces(value, oracle, "f64", bits, d, counts, sink);
        }
        if (valuesDone != nullptr) valuesDone->fetch_add(1, std::memory_order_relaxed);
    }
    return counts;
}

}  // namespace zolvex::report_output::verification
