// format-probe: answers requests about the run-time's numbers, one line in, one line
// out, in order. A malformed line answers "error: ..." and the probe goes on; it then
// exits with status 1.
//
//   digits f32 3800ab63 sig 8        -> finite + 30677194 -4
//   digits f64 3fd5555555555555 frac 3 20  -> finite + 333 0
//   fixed f32 bcccec00 13 8          -> "  -0.02501488"
//   list f32 3800ab63                -> "  3.0677194E-05"
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report_output/decimal_digits.h"
#include "report_output/fixed_field.h"
#include "report_output/free_form_field.h"
#include "tools/probe_parsing.h"

namespace zolvex::report_output::probe {
namespace {

// A request's words after its name; false with `answer` set to what is wrong.
using RequestHandler = bool (*)(std::span<const std::string_view> words, std::string& answer);

const char* kindName(DigitsKind kind) {
    switch (kind) {
        case DigitsKind::finite:
            return "finite";
        case DigitsKind::zero:
            return "zero";
        case DigitsKind::infinity:
            return "infinity";
        case DigitsKind::nan:
            return "nan";
    }
    return "?";
}

// KIND SIGN DIGITS EXPONENT
std::string describe(const DecimalDigits& digits) {
    std::string text = kindName(digits.kind);
    text += digits.negative ? " - " : " + ";
    if (digits.kind == DigitsKind::finite || digits.kind == DigitsKind::zero) {
        for (int i = 0; i < digits.length; ++i) text += digits.digit(i);
    } else {
        text += digits.generated;
    }
    return text + " " + std::to_string(digits.exponent);
}

// digits f32|f64 HEXBITS sig N | digits f32|f64 HEXBITS frac D CAP
bool answerDigits(std::span<const std::string_view> words, std::string& answer) {
    constexpr std::string_view usage =
        "digits f32|f64 HEXBITS sig N' or 'digits f32|f64 HEXBITS frac D CAP";
    if (words.size() < 3) return expectWords(words, 3, usage, answer);
    ProbeValue value;
    if (!parseValue(words[0], words[1], value, answer)) return false;
    DigitRequest request{};
    if (words[2] == "sig") {
        int count = 0;
        if (!expectWords(words, 4, usage, answer) || !parseCount(words[3], 1, "N", count, answer)) {
            return false;
        }
        request = DigitRequest::significant(count);
    } else if (words[2] == "frac") {
        int count = 0;
        int cap = 0;
        if (!expectWords(words, 5, usage, answer) || !parseCount(words[3], 0, "D", count, answer) ||
            !parseCount(words[4], 1, "CAP", cap, answer)) {
            return false;
        }
        request = DigitRequest::fraction(count, cap);
    } else {
        answer = "request must be sig or frac, not '" + std::string(words[2]) + "'";
        return false;
    }
    answer = describe(value.single ? toDecimalDigits(value.f32, request)
                                   : toDecimalDigits(value.f64, request));
    return true;
}

std::string quoted(std::string_view field) {
    return "\"" + std::string(field) + "\"";
}

// fixed f32|f64 HEXBITS W D: the field Fw.d between double quotes.
bool answerFixed(std::span<const std::string_view> words, std::string& answer) {
    constexpr std::string_view usage = "fixed f32|f64 HEXBITS W D";
    // Wider fields are no one's layout; the bound keeps an answer to one sane line.
    constexpr int widestField = 10000;
    constexpr int mostFractionDigits = 255;
    ProbeValue value;
    int width = 0;
    int fractionDigits = 0;
    if (!expectWords(words, 4, usage, answer) || !parseValue(words[0], words[1], value, answer) ||
        !parseCount(words[2], 1, "W", width, answer) ||
        !parseCount(words[3], 0, "D", fractionDigits, answer)) {
        return false;
    }
    if (width > widestField || fractionDigits > mostFractionDigits) {
        answer = "W must be at most " + std::to_string(widestField) + " and D at most " +
                 std::to_string(mostFractionDigits);
        return false;
    }
    const unsigned w = static_cast<unsigned>(width);
    const unsigned d = static_cast<unsigned>(fractionDigits);
    const FixedField field =
        value.single ? formatFixed(value.f32, w, d) : formatFixed(value.f64, w, d);
    std::string text(w, ' ');
    field.copyTo(text.data());
    answer = quoted(text);
    return true;
}

// list f32|f64 HEXBITS: the free-form field of the value's kind between double quotes.
bool answerList(std::span<const std::string_view> words, std::string& answer) {
    ProbeValue value;
    if (!expectWords(words, 2, "list f32|f64 HEXBITS", answer) ||
        !parseValue(words[0], words[1], value, answer)) {
        return false;
    }
    const FreeFormFieldShape shape = value.single ? singleFieldShape : doubleFieldShape;
    char field[maxFreeFormFieldWidth];
    if (value.single) {
        formatGeneralField(value.f32, shape.width, shape.digits, shape.exponentDigits, field);
    } else {
        formatGeneralField(value.f64, shape.width, shape.digits, shape.exponentDigits, field);
    }
    answer = quoted(std::string_view(field, static_cast<std::size_t>(shape.width)));
    return true;
}

struct Request {
    std::string_view name;
    RequestHandler handler;
};

// New requests go here: a name and a handler of the words after it.
constexpr Request requests[] = {
    {"digits", answerDigits},
    {"fixed", answerFixed},
    {"list", answerList},
};

bool answer(std::string_view line, std::string& text) {
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) {
        text = "empty request";
        return false;
    }
    for (const Request& request : requests) {
        if (request.name == words[0]) {
            return request.handler(std::span(words).subspan(1), text);
        }
    }
    text = "unknown request '" + std::string(words[0]) + "'";
    return false;
}

}  // namespace
}  // namespace zolvex::report_output::probe

int main() {
    bool anyError = false;
    std::string line;
    std::string text;
    while (std::getline(std::cin, line)) {
        if (zolvex::report_output::probe::answer(line, text)) {
            std::cout << text << '\n';
        } else {
            std::cout << "error: " << text << '\n';
            anyError = true;
        }
        std::cout.flush();
    }
    return anyError ? 1 : 0;
}
