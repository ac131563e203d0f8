// The free-form field of a single and of a double: the choice of form at its edges,
// and each form against printf.
#include "report_output/free_form_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace zolvex::report_output {
namespace {

std::string freeFormField(float value) {
    char out[singleFieldShape.width];
    formatGeneralField(value, singleFieldShape.width, singleFieldShape.digits,
                       singleFieldShape.exponentDigits, out);
    return std::string(out, sizeof out);
}

std::string freeFormField(double value) {
    char out[doubleFieldShape.width];
    formatGeneralField(value, doubleFieldShape.width, doubleFieldShape.digits,
                       doubleFieldShape.exponentDigits, out);
    return std::string(out, sizeof out);
}

float singleFromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}
double doubleFromBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

TEST(FreeFormField, SingleFormChoice) {
    struct Case {
        float value;
        const char* field;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {-0.0f, "  0.0000000E+00"},
        {0.0f, "  0.0000000E+00"},
        {singleFromBits(0x3DCCCCCC), "  9.9999994E-02"},  // just below 0.1
        {singleFromBits(0x3DCCCCCD), "  0.1000000    "},  // 0.1
        // Six nines and an 8 after "0.0": not d nines, so no carry to 0.1.
        {singleFromBits(0x3DCCCCCB), "  9.9999987E-02"},
        {1.0f, "   1.000000    "},
        {-1.0f, "  -1.000000    "},
        {123.456f, "   123.4560    "},
        {9999999.0f, "   9999999.    "},
        {1.0e7f, "  1.0000000E+07"},
        // Seven nines followed by a 4: the decade stays.
        {singleFromBits(0x3F7FFFFF), "  0.9999999    "},  // 0.99999994
        {singleFromBits(0x3800AB63), "  3.0677194E-05"},
        {-singleFromBits(0x3800AB63), " -3.0677194E-05"},
        {singleFromBits(0x3B900000), "  4.3945312E-03"},  // a tie at the eighth digit
        {singleFromBits(0x00000001), "  1.4012985E-45"},
        {singleFromBits(0x7F7FFFFF), "  3.4028235E+38"},
        {-singleFromBits(0x7F7FFFFF), " -3.4028235E+38"},
        {std::numeric_limits<float>::quiet_NaN(), " NaN           "},
        {inf, " Infinity      "},
        {-inf, " -Infinity     "},
        {1.0e-10f, "  1.0000000E-10"},  // zero to nine fraction digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(freeFormField(c.value), c.field) << std::hexfloat << c.value;
    }
}

TEST(FreeFormField, DoubleFormChoice) {
    struct Case {
        double value;
        const char* field;
    };
    const Case cases[] = {
        {1.0, "   1.00000000000000     "},
        {0.0, "  0.000000000000000E+000"},
        {-0.0, "  0.000000000000000E+000"},
        {1.0e-5, "  1.000000000000000E-005"},
        {1.0e100, "  1.000000000000000E+100"},
        {-1.0e-300, " -1.000000000000000E-300"},
        {std::numeric_limits<double>::max(), "  1.797693134862316E+308"},
        // Fifteen nines then a digit of 5 or more: fixed form one decade up, or
        // exponent form at the top decade.
        {doubleFromBits(0x3FB9999999999999), "  0.100000000000000     "},  // below 0.1
        {99999999999999.984375, "   100000000000000.     "},
        {999999999999999.875, "  9.999999999999999E+014"},
        // The sixteenth digit exactly 5 carries as well: 0.999999999999999555...
        {doubleFromBits(0x3FEFFFFFFFFFFFFC), "   1.00000000000000     "},
        // ... and at the top decade, where the exponent form's sixteen digits hold the
        // value exactly.
        {999999999999999.5, "  9.999999999999995E+014"},
        {999999999999999.375, "   999999999999999.     "},  // just below the half
        {0.1, "  0.100000000000000     "},                  // the double just above 0.1
        // Within half a unit of the 16th digit of 0.1 from below: 0.09999999999999995
        // and less, to 17 places.
        {doubleFromBits(0x3FB9999999999996), "  0.100000000000000     "},
        {doubleFromBits(0x3FB9999999999995), "  9.999999999999994E-002"},
        {-0.09, " -9.000000000000000E-002"},
        // Fourteen nines and an 8 after "0.0": not d nines, so no carry to 0.1.
        {doubleFromBits(0x3FB9999999999990), "  9.999999999999987E-002"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(freeFormField(c.value), c.field) << std::hexfloat << c.value;
    }
}

// The fixed form shows the value rounded once at its last place, also where the digits
// that chose the form, to 9 or 17 places, end in a half there: they may have been rounded
// to it from either side, or be the value exactly.
TEST(FreeFormField, FixedFormRoundsTheValueOnce) {
    EXPECT_EQ(freeFormField(singleFromBits(0x3F00001A)), "  0.5000015    ");  // 0.500001549...
    EXPECT_EQ(freeFormField(singleFromBits(0x3F000213)), "  0.5000317    ");  // 0.500031650066...
    EXPECT_EQ(freeFormField(0.50390625f), "  0.5039062    ");                 // a tie: to even
    EXPECT_EQ(freeFormField(doubleFromBits(0x3FE6B3D776850678)), "  0.709453326686527     ");
    EXPECT_EQ(freeFormField(doubleFromBits(0x3FE2807BCE7A3CDE)), "  0.578184035564757     ");
}

// Shapes other than the list statement's take the same rules; with d = 3 a single just
// below 0.1 has a fourth digit that carries into 0.1, and its fixed field is F11.3.
TEST(FreeFormField, OtherShapesFollowTheSameRules) {
    struct Case {
        float value;
        int w, d, e;
        const char* field;
    };
    const Case cases[] = {
        {0.0999999f, 15, 3, 2, "      0.100    "},  // "9999" to 9 places: fixed, F11.3
        {0.0994f, 15, 3, 2, "      9.940E-02"},     // below 0.1 and no carry
        {999.4f, 15, 3, 2, "       999.    "},      // k = d
        {999.6f, 15, 3, 2, "      9.996E+02"},      // rounds to 10^d at d digits
        {12.5f, 12, 3, 2, "    12.5    "},          // k = 2: F8.1
        {-0.5f, 8, 1, 2, "-0.5    "},               // F4.1
        {-0.5f, 7, 1, 2, "-.5    "},                // F3.1: the sign takes the zero's place
    };
    for (const Case& c : cases) {
        std::string field(std::size_t(c.w), '?');
        formatGeneralField(c.value, c.w, c.d, c.e, field.data());
        EXPECT_EQ(field, c.field) << c.value << " " << c.w << " " << c.d << " " << c.e;
    }
}

// A field in fixed form is printf's %#.*f with as many places as it shows, then blanks.
std::string printfFixedField(double value, const std::string& field, FreeFormFieldShape shape) {
    const int fixedWidth = shape.width - shape.exponentDigits - 2;
    const std::string fixedPart = field.substr(0, std::size_t(fixedWidth));
    const int places = fixedWidth - 1 - int(fixedPart.find('.'));
    char text[64];
    std::snprintf(text, sizeof text, "%#*.*f", fixedWidth, places, value);
    return text + std::string(std::size_t(shape.exponentDigits + 2), ' ');
}

TEST(FreeFormField, FixedFormAgreesWithPrintf) {
    std::mt19937_64 random(13);
    const std::uint32_t singleLow = std::bit_cast<std::uint32_t>(0.09f);
    const std::uint32_t singleHigh = std::bit_cast<std::uint32_t>(1e8f);
    const std::uint64_t doubleLow = std::bit_cast<std::uint64_t>(0.09);
    const std::uint64_t doubleHigh = std::bit_cast<std::uint64_t>(1e16);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        const float asSingle =
            (bits & 1 ? -1 : 1) *
            singleFromBits(singleLow + std::uint32_t(bits >> 32) % (singleHigh - singleLow));
        const double asDouble = (bits & 2 ? -1 : 1) *
                                doubleFromBits(doubleLow + (bits >> 2) % (doubleHigh - doubleLow));
        const std::string singleField = freeFormField(asSingle);
        if (singleField.find('E') == std::string::npos) {
            ASSERT_EQ(singleField, printfFixedField(asSingle, singleField, singleFieldShape))
                << std::hexfloat << asSingle;
        }
        const std::string doubleField = freeFormField(asDouble);
        if (doubleField.find('E') == std::string::npos) {
            ASSERT_EQ(doubleField, printfFixedField(asDouble, doubleField, doubleFieldShape))
                << std::hexfloat << asDouble;
        }
    }
}

// Outside [0.09, 10^(d+1)) a field is always in exponent form, which snprintf's %.dE
// also writes once its exponent is padded to e digits.
std::string printfExponentField(double value, int w, int d, int e) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*E", d, value);
    std::string field = text;
    const std::size_t mark = field.find('E');
    std::string exponent = field.substr(mark + 2);
    exponent.insert(0, std::size_t(std::max(0, e - int(exponent.size()))), '0');
    field = field.substr(0, mark + 2) + exponent;
    return std::string(std::size_t(std::max(0, w - int(field.size()))), ' ') + field;
}

TEST(FreeFormField, ExponentFormAgreesWithPrintf) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        const float asSingle = singleFromBits(std::uint32_t(bits));
        const double asDouble = doubleFromBits(bits);
        if (std::isfinite(asSingle) && asSingle != 0 &&
            (std::fabs(asSingle) < 0.09f || std::fabs(asSingle) >= 1e8f)) {
            ASSERT_EQ(freeFormField(asSingle), printfExponentField(asSingle, 15, 7, 2))
                << std::hexfloat << asSingle;
        }
        if (std::isfinite(asDouble) && asDouble != 0 &&
            (std::fabs(asDouble) < 0.09 || std::fabs(asDouble) >= 1e16)) {
            ASSERT_EQ(freeFormField(asDouble), printfExponentField(asDouble, 24, 15, 3))
                << std::hexfloat << asDouble;
        }
    }
}

}  // namespace
}  // namespace zolvex::report_output
