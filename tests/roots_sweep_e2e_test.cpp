// roots-sweep as a person runs it: the real program, its status, its standard error, the
// files it leaves, and on a terminal its table and progress line.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "root_sweep/figure/svg_figure.h"
#include "root_sweep/sweep.h"
#include "root_sweep/sweep_figures.h"
#include "root_sweep/sweep_tsv.h"
#include "tests/support/pipe.h"
#include "tests/support/pty_session.h"

namespace zolvex::testing {
namespace {

// Runs the roots-sweep program as a separate process and checks what a user would see: its exit
// status, its standard error, the files it leaves in a scratch folder, and, on a pseudo-terminal,
// its table, progress line and text plot. runSweep puts standard output and error on pipes.
// PtySession gives it a terminal instead, for the tests of terminal output, interrupts and broken
// pipes. Several tests repeat a sweep in-process through the root_sweep library and compare its
// values or figures with what the program wrote, byte for byte.
const std::string program = ROOTS_SWEEP_PROGRAM;

// One finished run. status is compared as {true, code} for an ordinary exit and as {false, signal}
// for a death by signal, as the tests below use it.
struct SweepRun {
    ExitStatus status;
    std::string output, errors;
};

// The program with its standard output and error on pipes, read to their ends.
SweepRun runSweep(const std::vector<std::string>& arguments) {
    // Only the arguments are set; every other PtyOptions field keeps its default.
    PtyOptions options;
    options.arguments = arguments;
    PipedSession piped(program, options);
    EXPECT_TRUE(piped.session.started()) << piped.session.failure();
    SweepRun run;
    // Standard output is read to its end before standard error is read, and only then is the exit
    // awaited. The longer wait is for output, since a sweep writes its table there as it finishes.
    run.output = readAll(piped.output.readEnd, 120s);
    run.errors = readAll(piped.errors.readEnd, 30s);
    const auto status = piped.session.waitForExit(30s);
    EXPECT_TRUE(status.has_value());
    // With no exit seen within the wait, status stays default-constructed, and the failed EXPECT
    // above already marks the test.
    if (status) run.status = *status;
    return run;
}

// A folder of its own for each test, removed with what is in it.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // mkdtemp replaces the trailing XXXXXX in this array in place, so path copies the name
        // before the array goes out of scope.
        char name[] = "/tmp/roots-sweep-test-XXXXXX";
        path = mkdtemp(name);
    }
    // The whole tree goes through the shell, so files a run leaves behind do not outlive the test.
    ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    // Entry names without "." and "..". Being a set, the result compares equal to an expected set
    // whatever order readdir returns the entries in.
    std::set<std::string> names() const {
        std::set<std::string> found;
        DIR* folder = opendir(path.c_str());
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") found.insert(name);
        }
        closedir(folder);
        return found;
    }
};

// The exit codes these tests expect: 2 for a bad command line, 1 when an output file cannot be
// written.
constexpr int usageError = 2;
constexpr int outputError = 1;

// Each bad command line: its status, the start of its message, nothing on standard
// output, and the file it names left as it was.
TEST(RootsSweep, BadInputGetsItsMessageAndStatus) {
    // kept is a file that must come through every case unchanged. linkToKept is a symbolic link to
    // it, used to show that same-file detection sees through links.
    ScratchFolder scratch;
    const std::string kept = scratch.path + "/kept.tsv";
    std::ofstream(kept) << "old\n";
    const std::string linkToKept = scratch.path + "/link.tsv";
    ASSERT_EQ(symlink(kept.c_str(), linkToKept.c_str()), 0);
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"--from", "abc"}, usageError, "roots-sweep: --from: 'abc' is not a number\n"},
        {{"--to=1e10x"}, usageError, "roots-sweep: --to: '1e10x' is not a number\n"},
        {{"--a", "nan"}, usageError, "roots-sweep: --a: 'nan' is not a finite number\n"},
        {{"--to", "1e39"}, usageError, "roots-sweep: --to 1e39 is beyond the range of binary32\n"},
        {{"--from", "100", "--to", "10"},
         usageError,
         "roots-sweep: --from (100) must be below --to (10), as binary32 values\n"},
        {{"--from", "3", "--to", "3.00000001"},
         usageError,
         "roots-sweep: --from (3) must be below --to (3), as binary32 values\n"},
        {{"--from", "1"},
         usageError,
         "roots-sweep: the range reaches complex roots: b^2 < 4ac for b below 2.0000000e+00, "
         "and --from is 1\n"},
        {{"--c", "5", "--from", "4"},
         usageError,
         "roots-sweep: the range reaches complex roots: b^2 < 4ac for b below 4.4721360e+00, "
         "and --from is 4\n"},
        {{"--from", "-3"}, usageError, "roots-sweep: --from must be above 0"},
        {{"--c", "0"}, usageError, "roots-sweep: --c must not be 0"},
        {{"--a", "1e-50"}, usageError, "roots-sweep: --a 1e-50 is beyond the range of binary32\n"},
        {{"--per-decade", "0"}, usageError, "roots-sweep: --per-decade must be at least 1\n"},
        {{"--per-decade", "99999999999999999999999"},
         usageError,
         "roots-sweep: --per-decade 99999999999999999999999 is beyond what this machine can "
         "count\n"},
        {{"--per-decade", "2000000000"}, usageError, "roots-sweep: --per-decade 2000000000 makes "},
        {{"--every-float", "--to", "3e38", "--per-decade", "2000000000"},
         usageError,
         "roots-sweep: --per-decade 2000000000 makes "},
        {{"--from", "2", "--to", "2.0000002"},
         usageError,
         "roots-sweep: no b of the sweep lies from 2 to 2.000000238418579 (64 a decade)"},
        {{"--near-double", "--from", "0.5", "--to", "0.6", "--per-decade", "1"},
         usageError,
         "roots-sweep: no delta of the sweep lies from 0.5 to 0.6 (1 a decade)"},
        {{"--per-decade"}, usageError, "roots-sweep: option '--per-decade' needs a value\n"},
        {{"--threads", "0"}, usageError, "roots-sweep: --threads must be from 1 to 4096\n"},
        {{"--plot"}, usageError, "roots-sweep: unknown option '--plot'\n"},
        {{"extra"}, usageError, "roots-sweep: unexpected argument 'extra'\n"},
        {{"--every-float=yes"}, usageError, "roots-sweep: option '--every-float' takes no value\n"},
        {{"--every-float", "--near-double"},
         usageError,
         "roots-sweep: --every-float and --near-double are two sweeps: choose one\n"},
        {{"--near-double", "--c", "-1"},
         usageError,
         "roots-sweep: --near-double needs a and c of one sign"},
        {{"--near-double", "--a", "3e38", "--c", "3e38"},
         usageError,
         "roots-sweep: --near-double's b = 2 sqrt(ac) (1 + delta) reaches 6.60e+38, beyond "
         "binary32"},
        {{"--near-double", "--to", "2"},
         usageError,
         "roots-sweep: --near-double takes delta from above 0 up to 1"},
        {{"--tsv", kept, "--from", "x"}, usageError, "roots-sweep: --from: 'x' is not a number\n"},
        {{"--tsv", scratch.path + "/no/such/folder.tsv"},
         outputError,
         "roots-sweep: cannot write "},
        {{"--tsv", scratch.path}, outputError, "roots-sweep: cannot write "},
        {{"--svg="}, usageError, "roots-sweep: --svg needs a file name\n"},
        {{"--svg", kept, "--to", "2"}, usageError, "roots-sweep: --from (3) must be below"},
        {{"--tsv", kept, "--svg", kept},
         usageError,
         "roots-sweep: --tsv and --svg name the same file, " + kept + "\n"},
        {{"--tsv", kept, "--svg", scratch.path + "/./kept.tsv"},
         usageError,
         "roots-sweep: --tsv and --svg name the same file, "},
        {{"--tsv", linkToKept, "--svg", kept},
         usageError,
         "roots-sweep: --tsv and --svg name the same file, "},
        {{"--svg", scratch.path + "/no/such/folder.svg"},
         outputError,
         "roots-sweep: cannot write "},
        {{"--tsv", scratch.path + "/new.tsv", "--svg", scratch.path},
         outputError,
         "roots-sweep: cannot write "},
    };
    // Every case runs on the same scratch folder. A file made by any case would show up in the
    // folder check after the loop.
    for (const auto& c : cases) {
        const SweepRun run = runSweep(c.arguments);
        // Only the first one or two arguments label a failure. That is enough to tell the cases
        // apart.
        const std::string shown =
            c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : "");
        EXPECT_EQ(run.status, (ExitStatus{true, c.status})) << shown;
        // rfind from position 0 is a starts-with test: it returns 0 only when errors begins with
        // the message.
        EXPECT_EQ(run.errors.rfind(c.message, 0), 0u) << shown << ": " << run.errors;
        EXPECT_EQ(run.output, "") << shown;
        // Only usage errors are checked for the --help hint. Errors writing an output file are not
        // checked for it either way.
        if (c.status == usageError) {
            EXPECT_NE(run.errors.find("Try 'roots-sweep --help' for more information.\n"),
                      std::string::npos)
                << shown;
        }
    }
    // After all cases, kept still holds "old\n" and only the two names made above exist, so no
    // case wrote through the link or left a temporary file.
    std::ifstream file(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old\n");
    EXPECT_EQ(scratch.names(), (std::set<std::string>{"kept.tsv", "link.tsv"}));
}

TEST(RootsSweep, HelpAndVersion) {
    const SweepRun help = runSweep({"--help"});
    EXPECT_EQ(help.status, (ExitStatus{true, 0}));
    EXPECT_EQ(help.output.rfind("Usage: roots-sweep [OPTION]...\n", 0), 0u);
    EXPECT_NE(help.output.find("--every-float"), std::string::npos);
    const SweepRun version = runSweep({"--version"});
    EXPECT_EQ(version.status, (ExitStatus{true, 0}));
    // ROOTS_VERSION is a string literal here, joined with the ones around it at compile time.
    EXPECT_EQ(version.output, "roots-sweep (roots) " ROOTS_VERSION "\n");
}

// Splits text into lines and each line at tabs. An empty line gives an empty row, and a line
// ending in a tab gives no empty last field, since getline stops at the end of the stream.
std::vector<std::vector<std::string>> tsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

// The TSV file under its header, every number reading back to the binary value the sweep
// computed, and nothing beside it in the folder (the temporary file renamed into place).
TEST(RootsSweep, TsvReadsBackExactly) {
    ScratchFolder scratch;
    const std::string path = scratch.path + "/sweep.tsv";
    // The equals form for --from and the spaced form for the others test both ways of giving a
    // value.
    const SweepRun run =
        runSweep({"--from=20", "--to", "2e8", "--per-decade", "16", "--tsv", path});
    ASSERT_EQ(run.status, (ExitStatus{true, 0})) << run.errors;
    EXPECT_EQ(run.errors, "");
    // Only sweep.tsv is left, so the temporary file the program writes is gone after it is renamed
    // into place.
    EXPECT_EQ(scratch.names(), (std::set<std::string>{"sweep.tsv"}));

    const auto rows = tsvRows(readFile(path));
    ASSERT_FALSE(rows.empty());
    // Fourteen columns: b, the reference, then four values in each of three series. The size check
    // below makes the series' lengths agree with this header.
    const std::vector<std::string> header = {"b",
                                             "ref",
                                             "f32_textbook",
                                             "f32_rearranged",
                                             "f64_textbook",
                                             "f64_rearranged",
                                             "relerr_f32_textbook",
                                             "relerr_f32_rearranged",
                                             "relerr_f64_textbook",
                                             "relerr_f64_rearranged",
                                             "bits_f32_textbook",
                                             "bits_f32_rearranged",
                                             "bits_f64_textbook",
                                             "bits_f64_rearranged"};
    EXPECT_EQ(rows[0], header);

    root_sweep::SweepSettings settings;
    settings.from = 20, settings.to = 2e8, settings.perDecade = 16;
    // The same settings as the command line, computed in this process, give the values the file
    // must hold.
    const root_sweep::SweepResults results = root_sweep::computeSweep(settings, 1);
    ASSERT_EQ(rows.size(), results.points.size() + 1);
    for (std::size_t i = 0; i < results.points.size(); ++i) {
        const root_sweep::SweepPoint& point = results.points[i];
        // A row's expected values in header order: b, the reference's nearest64, then the
        // smallRoot, relativeError and bitsOfError series in turn.
        const std::vector<double> expected = [&] {
            std::vector<double> values = {point.b, point.reference.nearest64};
            for (const auto* series : {&point.errors.smallRoot, &point.errors.relativeError,
                                       &point.errors.bitsOfError}) {
                values.insert(values.end(), series->begin(), series->end());
            }
            return values;
        }();
        ASSERT_EQ(rows[i + 1].size(), expected.size());
        for (std::size_t column = 0; column < expected.size(); ++column) {
            // Each cell is read with strtod and compared by bit pattern. Values that are close but
            // not equal fail, and so does 0 against -0, so the printed text must round-trip to the
            // exact double.
            const double read = std::strtod(rows[i + 1][column].c_str(), nullptr);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read),
                      std::bit_cast<std::uint64_t>(expected[column]))
                << header[column] << " = " << rows[i + 1][column] << " at b = " << point.b;
        }
    }
}

// The other sweeps' files carry their own headers; an existing file is replaced whole.
TEST(RootsSweep, EverySweepWritesItsOwnHeader) {
    ScratchFolder scratch;
    const std::string path = scratch.path + "/data.tsv";
    // The same path serves both cases. The first run replaces this text, and the second replaces
    // the first run's file.
    std::ofstream(path) << "an older file\n";
    const struct {
        std::vector<std::string> arguments;
        std::string header;
    } cases[] = {
        {{"--every-float", "--from", "39", "--to", "41"}, root_sweep::everyFloatTsvHeader()},
        {{"--near-double", "--from", "1e-6"}, root_sweep::nearDoubleTsvHeader()},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--tsv", path});
        const SweepRun run = runSweep(arguments);
        ASSERT_EQ(run.status, (ExitStatus{true, 0})) << run.errors;
        const std::string text = readFile(path);
        // The header is compared up to and including the first newline. The row count then asks
        // for at least two lines after it.
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.header);
        EXPECT_GT(tsvRows(text).size(), 2u);
        EXPECT_EQ(scratch.names(), (std::set<std::string>{"data.tsv"}));
    }
}

// A file named through a symbolic link: the file it leads to is replaced, the link kept.
TEST(RootsSweep, SymbolicLinkLeadsToTheFileReplaced) {
    ScratchFolder scratch;
    const std::string target = scratch.path + "/target.tsv", link = scratch.path + "/link.tsv";
    std::ofstream(target) << "an older file\n";
    // The link's target is relative, so it resolves inside the scratch folder next to the link.
    ASSERT_EQ(symlink("target.tsv", link.c_str()), 0);
    const SweepRun run = runSweep({"--to", "1e3", "--tsv", link});
    ASSERT_EQ(run.status, (ExitStatus{true, 0})) << run.errors;
    struct stat status {};
    // lstat looks at the link itself. If the program had replaced the link with a regular file,
    // S_ISLNK would fail.
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    const std::string text = readFile(target);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), root_sweep::sweepTsvHeader());
    EXPECT_EQ(scratch.names(), (std::set<std::string>{"target.tsv", "link.tsv"}));
}

// Each sweep's figure, as the program writes it, is the figure of the sweep computed
// here, byte for byte, and beside it the data; nothing else is left in the folder.
TEST(RootsSweep, SvgFileIsTheFigureOfTheSweep) {
    using namespace root_sweep;
    // Settings that match each case's command line, so the figure drawn here can be compared with
    // the one the program wrote.
    SweepSettings sampled;
    sampled.from = 20, sampled.to = 2e8, sampled.perDecade = 16;
    SweepSettings bins;
    bins.from = 39, bins.to = 41;
    NearDoubleSettings near;
    near.from = 1e-6;
    const struct {
        std::vector<std::string> arguments;
        std::function<std::string()> figure;
    } cases[] = {
        {{"--from=20", "--to", "2e8", "--per-decade", "16"},
         [&] { return figure::svg(sweepFigure(computeSweep(sampled, 1))); }},
        {{"--every-float", "--from", "39", "--to", "41"},
         [&] { return figure::svg(everyFloatFigure(computeEveryFloat(bins, 1))); }},
        {{"--near-double", "--from", "1e-6"},
         [&] { return figure::svg(nearDoubleFigure(computeNearDouble(near, 1))); }},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, since each must leave exactly data.tsv and figure.svg.
        ScratchFolder scratch;
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--svg", scratch.path + "/figure.svg", "--tsv",
                                           scratch.path + "/data.tsv"});
        const SweepRun run = runSweep(arguments);
        ASSERT_EQ(run.status, (ExitStatus{true, 0})) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(scratch.names(), (std::set<std::string>{"data.tsv", "figure.svg"}));
        const std::string written = readFile(scratch.path + "/figure.svg"), drawn = c.figure();
        // The first differing byte gives the offset in the failure message. When written is a
        // prefix of drawn, substr at its end gives an empty string.
        const auto differ =
            std::mismatch(written.begin(), written.end(), drawn.begin(), drawn.end());
        EXPECT_TRUE(written == drawn)
            << c.arguments.front() << ": the file differs from byte "
            << (differ.first - written.begin())
            << " on: " << written.substr(std::size_t(differ.first - written.begin()), 80);
    }
}

// An interrupt in the middle of a long sweep leaves neither file, nor an older one
// changed: both temporary files go.
TEST(RootsSweep, InterruptedSweepLeavesNoFile) {
    ScratchFolder scratch;
    const std::string older = scratch.path + "/figure.svg";
    std::ofstream(older) << "an older figure\n";
    PtyOptions options;
    // An every-float sweep from 3 to 1e8 on one thread runs long enough to be interrupted. --svg
    // names the older file, so replacing it can be tested.
    options.arguments = {"--every-float",
                         "--from",
                         "3",
                         "--to",
                         "1e8",
                         "--threads",
                         "1",
                         "--svg",
                         older,
                         "--tsv",
                         scratch.path + "/data.tsv"};
    PtySession session(program, options);
    ASSERT_TRUE(session.started()) << session.failure();
    // The progress line is drawn once the sweep runs, after both files are made.
    ASSERT_TRUE(session.waitForScreen(" values", 60s)) << session.screen();
    // Three names at this point: the older figure and the two temporary files the program opened
    // before sweeping.
    EXPECT_EQ(scratch.names().size(), 3u);
    session.sendSignal(SIGINT);
    const auto status = session.waitForExit(60s);
    ASSERT_TRUE(status.has_value());
    // The program dies by SIGINT rather than exiting. Afterward, only the older figure remains,
    // with its text unchanged.
    EXPECT_EQ(*status, (ExitStatus{false, SIGINT}));
    EXPECT_EQ(scratch.names(), (std::set<std::string>{"figure.svg"}));
    EXPECT_EQ(readFile(older), "an older figure\n");
}

// Standard output a pipe whose reader has gone, as `roots-sweep --tsv data.tsv | head -1`
// leaves it: the table's write ends the program by SIGPIPE before the files are renamed
// into place, and neither temporary file stays.
TEST(RootsSweep, ReaderGoneLeavesNoFile) {
    ScratchFolder scratch;
    Pipe output;
    // The read end is closed before the program starts, so its first write to standard output
    // raises SIGPIPE.
    output.closeRead();
    PtyOptions options;
    options.arguments = {
        "--to", "3e38", "--tsv", scratch.path + "/data.tsv", "--svg", scratch.path + "/figure.svg"};
    options.standardOutput = output.writeEnd;
    // An ignored signal disposition carries across exec. Restoring SIG_DFL in the child lets
    // SIGPIPE kill it even if the test process ignores the signal.
    options.setUpChild = [] { std::signal(SIGPIPE, SIG_DFL); };
    PtySession session(program, options);
    ASSERT_TRUE(session.started()) << session.failure();
    // The parent's copy of the write end is no longer needed once the child holds its own.
    output.closeWrite();
    const auto status = session.waitForExit(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{false, SIGPIPE}));
    // An empty folder: neither output file nor either temporary file survives the signal.
    EXPECT_EQ(scratch.names(), (std::set<std::string>{}));
}

// On a terminal: the table one row a decade, with b = 40's line; a long sweep shows its
// progress line first and erases it before the table.
TEST(RootsSweep, TableAndProgressLineOnATerminal) {
    PtyOptions options;
    // Binary32 values from 2 to 4 are spaced 2^-22 apart, so 3 to 4 spans 2^22 steps: 4194304
    // values plus 4 itself, 4194305 in all.
    options.arguments = {"--every-float", "--from", "3", "--to", "4"};
    PtySession session(program, options);
    ASSERT_TRUE(session.started()) << session.failure();
    const auto status = session.waitForExit(120s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    const std::string& screen = session.screen();
    // The screen must begin with this first drawing, at 0 of the total, with a carriage return on
    // each side.
    const std::string firstDrawing = "\r  0.0%  0 of 4194305 values\r";
    EXPECT_EQ(screen.rfind(firstDrawing, 0), 0u) << screen;
    const std::size_t table = screen.find("a x^2 + b x + c = 0");
    ASSERT_NE(table, std::string::npos) << screen;
    // The last drawing before the table blanks the line.
    const std::size_t lastReturn = screen.rfind('\r', table - 1);
    const std::size_t returnBefore = screen.rfind('\r', lastReturn - 1);
    const std::string blanks = screen.substr(returnBefore + 1, lastReturn - returnBefore - 1);
    EXPECT_EQ(blanks.find_first_not_of(' '), std::string::npos) << screen;
    EXPECT_NE(screen.find("4194305 values in 9 bins", table), std::string::npos) << screen;
    // On the terminal each line ends in "\r\n" rather than "\n".
    EXPECT_NE(screen.find("The largest error anywhere in the range:\r\n"), std::string::npos);

    // Default options: the sampled sweep with no arguments, on the terminal's default size.
    PtySession sampled(program, {});
    ASSERT_TRUE(sampled.started()) << sampled.failure();
    ASSERT_TRUE(sampled.waitForExit(60s).has_value());
    const std::string& rows = sampled.screen();
    EXPECT_EQ(rows.rfind("a x^2 + b x + c = 0 with a = 1, c = 1: 609 values of b", 0), 0u) << rows;
    // One row of the table as printed on the terminal, matched exactly, spacing included.
    EXPECT_NE(
        rows.find("  4.00e+01    4.00e+02  textbook    -2.50148773e-02   -3.07e-05    8.7\r\n"),
        std::string::npos)
        << rows;
    EXPECT_NE(rows.find("At b = 40, the equation of roots' report: x1a = -2.50148773e-02"),
              std::string::npos)
        << rows;
}

// Splits terminal text at "\r\n". Text after the last break becomes a final line, and a trailing
// break adds no empty line: "ab\r\ncd" gives "ab" and "cd".
std::vector<std::string> screenLines(const std::string& screen) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < screen.size();) {
        const std::size_t end = std::min(screen.find("\r\n", start), screen.size());
        lines.push_back(screen.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// After the table, the figure as text, as wide as the terminal: its x axis runs to the
// last column, and no line is wider. A terminal too narrow for a plot gets the table.
TEST(RootsSweep, TextPlotFitsTheTerminal) {
    const std::string tableEnd = "At b = 40, the equation of roots' report";
    // 60 and 132 columns must both give a plot. 39 columns is one less than the 40 the check below
    // treats as the smallest width that gets a plot.
    for (const unsigned short columns : {60, 132, 39}) {
        PtyOptions options;
        options.columns = columns;
        PtySession session(program, options);
        ASSERT_TRUE(session.started()) << session.failure();
        ASSERT_TRUE(session.waitForExit(60s).has_value());
        const std::string& screen = session.screen();
        const std::size_t plot = screen.find("Cancellation in the small root of x^2 + bx + 1 = 0");
        if (columns < 40) {
            EXPECT_EQ(plot, std::string::npos) << screen;
            continue;
        }
        ASSERT_NE(plot, std::string::npos) << screen;
        // The plot must come after the table's last line.
        EXPECT_LT(screen.find(tableEnd), plot);
        const std::vector<std::string> lines = screenLines(screen.substr(plot));
        // An axis line is one whose first non-space text starts with "++" and holds nothing after
        // that but '+' and '-'. Exactly one such line must appear, and it must fill every column.
        std::size_t axes = 0;  // "      ++-----+---...": the x axis, from the corner
        for (const std::string& line : lines) {
            // No line of the plot may be wider than the terminal.
            EXPECT_LE(line.size(), columns) << line;
            const std::size_t corner = line.find_first_not_of(' ');
            if (corner != std::string::npos && line.compare(corner, 2, "++") == 0 &&
                line.find_first_not_of("+-", corner) == std::string::npos) {
                EXPECT_EQ(line.size(), columns) << line;
                ++axes;
            }
        }
        EXPECT_EQ(axes, 1u) << screen.substr(plot);
        // The plot's legend lines are checked after the plot's start, so the same text in the
        // table cannot satisfy them.
        EXPECT_NE(screen.find("  @ roots at b = 40: 3.0677194E-05\r\n", plot), std::string::npos);
        EXPECT_NE(screen.find("  = small root computed as 0 (100% error)\r\n", plot),
                  std::string::npos);
    }
}

// A --near-double range below what binary32 can hold leaves its series empty: the table
// says that no growth can be fitted, where a fit of nothing would read delta^nan.
TEST(RootsSweep, FormatThatHoldsNoDeltaFitsNoGrowth) {
    // Every delta from 1e-15 to 1e-13 is far below binary32's unit roundoff, 5.96e-08, so binary32
    // holds none of them.
    const SweepRun run = runSweep({"--near-double", "--from", "1e-15", "--to", "1e-13"});
    ASSERT_EQ(run.status, (ExitStatus{true, 0})) << run.errors;
    EXPECT_NE(run.output.find("binary32 (unit roundoff 5.96e-08), 0 values of delta it holds\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Too few values of delta to fit how the errors grow.\n"),
              std::string::npos);
    // No "nan" anywhere in the output, so an empty series is never fitted.
    EXPECT_EQ(run.output.find("nan"), std::string::npos) << run.output;
}

// A pipe or a file gets the table alone, which ends with b = 40's line.
TEST(RootsSweep, PipeGetsTheTableAlone) {
    const SweepRun run = runSweep({});
    EXPECT_EQ(run.status, (ExitStatus{true, 0}));
    const std::size_t last = run.output.rfind("At b = 40, the equation of roots' report");
    ASSERT_NE(last, std::string::npos) << run.output;
    // The first newline after the last "At b = 40" line is the output's final character, so
    // nothing follows that line.
    EXPECT_EQ(run.output.find('\n', last), run.output.size() - 1) << run.output;
}

// Standard error that is no terminal gets no progress line.
TEST(RootsSweep, NoProgressLineOnAPipe) {
    const SweepRun run = runSweep({"--every-float", "--from", "3", "--to", "4"});
    EXPECT_EQ(run.status, (ExitStatus{true, 0}));
    // With standard error on a pipe, the long every-float sweep writes nothing there, yet its
    // table still reaches standard output.
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("4194305 values in 9 bins"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace zolvex::testing
