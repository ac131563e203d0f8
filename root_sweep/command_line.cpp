/*
 * Turns the words after the program's name into a CommandLine in two passes. The first walks the
 * words, splits each option from an attached value or takes the next word as its value, and
 * records flags and raw texts. The second, skipped for --help and --version, parses the
 * coefficients and the range into the settings of the chosen sweep and checks them. Any broken
 * rule throws a UsageError whose sentence names the option, so nothing is computed from a line
 * that fails. The checks run in order because later ones rely on earlier ones: log10(to / from)
 * needs 0 < from < to before it sizes the grid.
 */
#include "root_sweep/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "root_sweep/every_float.h"
#include "root_sweep/number_text.h"
#include "root_sweep/sweep_grid.h"

namespace root_sweep {
namespace {

// The words and the index of the next one not yet taken; valueOf advances it when a value comes as
// a word of its own.
struct Arguments {
    const std::vector<std::string>& words;
    std::size_t next = 0;
};

// "--from=3" -> "3"; "--from" "3" -> "3".
std::string valueOf(const std::string& option, const std::optional<std::string>& attached,
                    Arguments& arguments) {
    if (attached) return *attached;
    // A value-taking option as the last word has nothing to take, so '--a' alone is an error,
    // while '--a=' gives an empty value that parseNumber then refuses.
    if (arguments.next == arguments.words.size()) {
        throw UsageError("option '" + option + "' needs a value");
    }
    return arguments.words[arguments.next++];
}

// The whole text as a number of the type, or a usage error that names the option.
template <typename Number>
Number parseNumber(const std::string& option, const std::string& text) {
    // from_chars does not accept a leading '+', so it is skipped, but only when more follows: '+'
    // alone is kept and fails as not a number.
    const char* first = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    Number number{};
    const auto [end, error] = std::from_chars(first, last, number);
    // An out-of-range value is told apart from bad text: an integer past the uint64 maximum, or a
    // float text such as 1e39, beyond binary32's largest value.
    if (error == std::errc::result_out_of_range) {
        if constexpr (std::is_integral_v<Number>) {
            throw UsageError(option + " " + text + " is beyond what this machine can count");
        } else {
            throw UsageError(option + " " + text + " is beyond the range of binary" +
                             std::to_string(sizeof(Number) * 8));
        }
    }
    // end != last refuses trailing text such as '3x', and the empty check refuses the empty value
    // of '--a='.
    if (error != std::errc() || end != last || text.empty()) {
        throw UsageError(option + ": '" + text + "' is not a number");
    }
    // from_chars reads 'inf' and 'nan' for floating types; they are refused here.
    if constexpr (!std::is_integral_v<Number>) {
        if (!std::isfinite(number))
            throw UsageError(option + ": '" + text + "' is not a finite number");
    }
    return number;
}

// Whether two names lead to one file: ./out and out, or a link and the file it leads to,
// are one, since a file is written by renaming into the place the name leads to.
bool nameOneFile(const std::string& first, const std::string& second) {
    // weakly_canonical follows links through the part of each path that exists and keeps a missing
    // tail as written, so two names of a file not yet made still compare; if either call fails,
    // only identical texts count as one file.
    std::error_code error;
    const std::filesystem::path firstPlace = std::filesystem::weakly_canonical(first, error);
    if (error) return first == second;
    const std::filesystem::path secondPlace = std::filesystem::weakly_canonical(second, error);
    if (error) return first == second;
    return firstPlace == secondPlace;
}

float parseCoefficient(const std::string& option, const std::string& text) {
    const float value = parseNumber<float>(option, text);
    // The test is on the binary32 value, so '-0' and '0.0' are refused as well; the message quotes
    // the text as given.
    if (value == 0) throw UsageError(option + " must not be 0 (it is " + text + " in binary32)");
    return value;
}

void checkSweepRange(const SweepSettings& sweep) {
    // from must be above 0 before parseCommandLine takes log10(to / from).
    if (sweep.from <= 0) {
        throw UsageError("--from must be above 0: b runs on a logarithmic scale");
    }
    // The rounded values are compared, so texts that round to one binary32 value, such as 1 and
    // 1.00000001, count as equal and fail.
    if (sweep.from >= sweep.to) {
        throw UsageError("--from (" + shortest(sweep.from) + ") must be below --to (" +
                         shortest(sweep.to) + "), as binary32 values");
    }
    // b^2 and 4ac are exact in binary64 for binary32 b, a and c.
    const double fourAC = 4 * (double(sweep.a) * sweep.c);
    // b^2 only grows above from, so checking at from covers the range; with a = c = 1, 4ac is 4,
    // --from 1 fails and --from 2 passes.
    if (double(sweep.from) * sweep.from < fourAC) {
        throw UsageError("the range reaches complex roots: b^2 < 4ac for b below " +
                         scientific(std::sqrt(fourAC), 8) + ", and --from is " +
                         shortest(sweep.from));
    }
}

void checkNearDoubleRange(const NearDoubleSettings& settings) {
    // sqrt(ac) needs ac above 0, so a and c of opposite signs are refused.
    if (double(settings.a) * settings.c <= 0) {
        throw UsageError("--near-double needs a and c of one sign: b = 2 sqrt(ac) (1 + delta)");
    }
    // delta lies in (0, 1]: 1 is allowed, 0 is not.
    if (settings.from <= 0 || settings.to > 1) {
        throw UsageError("--near-double takes delta from above 0 up to 1 (--from, --to)");
    }
    if (settings.from >= settings.to) {
        throw UsageError("--from (" + shortest(settings.from) + ") must be below --to (" +
                         shortest(settings.to) + ")");
    }
    // a c is exact in binary64 for binary32 a and c.
    const double largestB = 2 * std::sqrt(double(settings.a) * settings.c) * (1 + settings.to);
    if (largestB >= std::numeric_limits<float>::max()) {
        throw UsageError("--near-double's b = 2 sqrt(ac) (1 + delta) reaches " +
                         scientific(largestB, 3) + ", beyond binary32: take smaller a and c");
    }
}

// The points must fit in memory, with room to spare: at most half of it.
void checkPointsFit(double points, std::size_t bytesPerPoint, std::int64_t perDecade) {
    // sysconf gives -1 when it cannot tell; the check is then skipped and any count passes.
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return;
    // Computed in double so a huge count cannot overflow; with 8 GiB of memory and 32-byte points,
    // up to 134217728 points fit.
    if (points * double(bytesPerPoint) > double(pages) * double(pageSize) / 2) {
        throw UsageError("--per-decade " + std::to_string(perDecade) + " makes " +
                         scientific(points, 3) + " points, beyond what this machine can hold");
    }
}

// A range that lies between two places of the grid would sweep nothing.
void checkRangeHoldsAPlace(const IndexRange& places, const char* variable, const std::string& from,
                           const std::string& to, std::int64_t perDecade) {
    // The places are fixed by perDecade alone, so a range narrower than one step of 1/perDecade of
    // a decade can hold none.
    if (places.size() != 0) return;
    throw UsageError(std::string("no ") + variable + " of the sweep lies from " + from + " to " +
                     to + " (" + std::to_string(perDecade) +
                     " a decade): widen the range or raise --per-decade");
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& words, unsigned cores) {
    CommandLine line;
    // The core count stays the default unless --threads replaces it.
    line.threads = cores;
    Arguments arguments{words};
    // The texts of a, c, from and to are kept raw until the mode is known: from and to are
    // binary32 values of b for the b sweeps but binary64 deltas for --near-double.
    std::optional<std::string> a, c, from, to;
    bool aGiven = false, cGiven = false;
    while (arguments.next < words.size()) {
        const std::string& word = words[arguments.next++];
        // Every word must be an option: a bare word and the '--' that would end the options are
        // both refused.
        if (word.rfind("--", 0) != 0 || word == "--") {
            throw UsageError("unexpected argument '" + word + "'");
        }
        // Only the first '=' splits, so '--tsv=a=b' names the file 'a=b'.
        const std::size_t equals = word.find('=');
        const std::string option = word.substr(0, equals);
        std::optional<std::string> attached;
        if (equals != std::string::npos) attached = word.substr(equals + 1);
        // A flag given a value, such as '--help=1', is an error.
        const auto flag = [&](bool& value) {
            if (attached) throw UsageError("option '" + option + "' takes no value");
            value = true;
        };
        // Reset for each word, so they tell only whether this word chose a mode.
        bool everyFloat = false, nearDouble = false;
        if (option == "--help") {
            flag(line.help);
        } else if (option == "--version") {
            flag(line.version);
        } else if (option == "--every-float") {
            flag(everyFloat);
        } else if (option == "--near-double") {
            flag(nearDouble);
        } else if (option == "--a") {
            a = valueOf(option, attached, arguments), aGiven = true;
        } else if (option == "--c") {
            c = valueOf(option, attached, arguments), cGiven = true;
        } else if (option == "--from") {
            from = valueOf(option, attached, arguments);
        } else if (option == "--to") {
            to = valueOf(option, attached, arguments);
        } else if (option == "--per-decade") {
            // Parsed as unsigned, so '-5' fails as not a number rather than wrapping.
            const auto count =
                parseNumber<std::uint64_t>(option, valueOf(option, attached, arguments));
            if (count == 0) throw UsageError("--per-decade must be at least 1");
            // Capped at 2147483647 before it becomes the int64 count of both settings.
            if (count > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
                throw UsageError("--per-decade " + std::to_string(count) +
                                 " is beyond what this machine can hold");
            }
            // One count serves both sweeps, since the mode may be chosen after --per-decade.
            line.sweep.perDecade = line.nearDouble.perDecade = std::int64_t(count);
        } else if (option == "--threads") {
            const auto count =
                parseNumber<std::uint64_t>(option, valueOf(option, attached, arguments));
            if (count == 0 || count > 4096) throw UsageError("--threads must be from 1 to 4096");
            line.threads = unsigned(count);
        } else if (option == "--tsv") {
            line.tsvPath = valueOf(option, attached, arguments);
            // '--tsv=' leaves an empty name, refused here; '--tsv' as the last word fails in
            // valueOf.
            if (line.tsvPath->empty()) throw UsageError("--tsv needs a file name");
        } else if (option == "--svg") {
            line.svgPath = valueOf(option, attached, arguments);
            if (line.svgPath->empty()) throw UsageError("--svg needs a file name");
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
        // A mode may be repeated, but the two special modes exclude each other; with neither, the
        // sweep stays sampled.
        if (everyFloat || nearDouble) {
            const SweepMode mode = everyFloat ? SweepMode::everyFloat : SweepMode::nearDouble;
            if (line.mode != SweepMode::sampled && line.mode != mode) {
                throw UsageError("--every-float and --near-double are two sweeps: choose one");
            }
            line.mode = mode;
        }
    }
    // Nothing else is parsed or checked for --help or --version, so '--help --from=x' still shows
    // the help.
    if (line.help || line.version) return line;
    // Two files renamed into one place: the second would replace the first.
    if (line.tsvPath && line.svgPath && nameOneFile(*line.tsvPath, *line.svgPath)) {
        throw UsageError("--tsv and --svg name the same file, " + *line.tsvPath);
    }

    // Parsed only after the loop, so the last --a given wins.
    if (a) line.sweep.a = line.nearDouble.a = parseCoefficient("--a", *a);
    if (c) line.sweep.c = line.nearDouble.c = parseCoefficient("--c", *c);
    if (line.mode == SweepMode::nearDouble) {
        // c becomes 2 only when neither coefficient is given; with --a alone, c keeps the
        // settings' default.
        if (!cGiven && !aGiven) line.nearDouble.c = 2;
        if (from) line.nearDouble.from = parseNumber<double>("--from", *from);
        if (to) line.nearDouble.to = parseNumber<double>("--to", *to);
        // Checked first, since log10 below needs 0 < from < to.
        checkNearDoubleRange(line.nearDouble);
        // The default 1e-15 to 1e-1 spans 14 decades; at 64 a decade that is 897 places, counted
        // twice, 1794, in the estimate.
        const double decades = std::log10(line.nearDouble.to / line.nearDouble.from);
        checkPointsFit(2 * (decades * double(line.nearDouble.perDecade) + 1),
                       sizeof(NearDoublePoint), line.nearDouble.perDecade);
        checkRangeHoldsAPlace(nearDoubleIndices(line.nearDouble), "delta",
                              shortest(line.nearDouble.from), shortest(line.nearDouble.to),
                              line.nearDouble.perDecade);
    } else {
        if (from) line.sweep.from = parseNumber<float>("--from", *from);
        if (to) line.sweep.to = parseNumber<float>("--to", *to);
        checkSweepRange(line.sweep);
        // The default 3 to 1e10 spans log10(3.33e9), about 9.52 decades, so about 610.5 places at
        // 64 a decade.
        const double decades = std::log10(double(line.sweep.to) / line.sweep.from);
        const double places = decades * double(line.sweep.perDecade) + 1;
        if (line.mode == SweepMode::sampled) {
            checkPointsFit(places, sizeof(SweepPoint), line.sweep.perDecade);
            checkRangeHoldsAPlace(
                SweepGrid(line.sweep.perDecade).sampleIndices(line.sweep.from, line.sweep.to), "b",
                shortest(line.sweep.from), shortest(line.sweep.to), line.sweep.perDecade);
        } else {
            // A bin for each place that holds a binary32 value, and its place in the order
            // the bins are taken.
            const double values = double(binary32ValuesBetween(line.sweep.from, line.sweep.to));
            // The estimate never exceeds the binary32 values in range, so a narrow range is not
            // charged for bins it cannot fill.
            checkPointsFit(std::min(places + 1, values), sizeof(BinSummary) + sizeof(std::size_t),
                           line.sweep.perDecade);
        }
    }
    return line;
}

std::string versionText() {
    // ROOTS_VERSION must be a string literal, joined to the text at compile time.
    return "roots-sweep (roots) " ROOTS_VERSION "\n";
}

std::string helpText() {
    return R"(Usage: roots-sweep [OPTION]...
Shows subtractive cancellation in the small root of a x^2 + b x + c = 0 over a range
of b: the textbook formula (-b + sqrt(b^2 - 4ac)) / (2a) and the rearranged one
c / (a x2), in binary32 and binary64, against the correctly rounded root.

  --a X, --c X       the coefficients (default 1 and 1), each rounded to the
                       nearest binary32 value
  --from B, --to B   the range of b (default 3 to 1e10), binary32 values as well;
                       b^2 >= 4ac must hold over all of it
  --per-decade N     points per decade of b, spaced evenly in log b, with b = 40
                       among them (default 64); each b the nearest binary32 value
  --every-float      every binary32 b of the range, summarised per bin of the
                       points (the largest and the median error)
  --near-double      b = 2 sqrt(ac) (1 + delta) near the double root, delta from
                       --from to --to (default 1e-15 to 1e-1; c = 2 unless --a or
                       --c is given): the discriminant cancels there
  --tsv FILE         write the data to FILE, tab-separated, one row per point
  --svg FILE         draw the figure of the sweep to FILE, an SVG document: the
                       relative errors over b (over delta with --near-double);
                       with --every-float the largest and the median of each bin
  --threads N        use N threads (default: every core); the results are the
                       same for any N
  --help             show this help and exit
  --version          show the version and exit

On a terminal the table is followed by a text plot of the same figure, as wide as
the terminal; a file or a pipe gets the table alone.

Exit status: 0 on success, 1 when the table, the TSV or the SVG file cannot be
written, 2 on a usage error. See roots-sweep(1) for the columns of the TSV files.
)";
}

}  // namespace root_sweep
