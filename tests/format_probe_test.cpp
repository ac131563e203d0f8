// format-probe as a person uses it: requests piped in, one answer a line, the status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ProbeRun {
    std::vector<std::string> lines;
    int status = -1;
};

// Pipes `input` into the probe through the shell; the status comes back as a file.
// The folder is named at random: other builds may run this test at the same time.
ProbeRun runProbe(const std::string& input) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("format_probe_test_" + std::to_string(std::random_device{}()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "in") << input;
    const std::string command = "cat '" + (folder / "in").string() + "' | '" FORMAT_PROBE "' > '" +
                                (folder / "out").string() + "'; echo $? > '" +
                                (folder / "status").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    ProbeRun run;
    std::ifstream out(folder / "out");
    for (std::string line; std::getline(out, line);) run.lines.push_back(line);
    std::ifstream(folder / "status") >> run.status;
    std::filesystem::remove_all(folder);
    return run;
}

TEST(FormatProbe, AnswersEachDigitsRequestInOrder) {
    const ProbeRun run = runProbe(
        "digits f32 3800ab63 sig 8\n"
        "digits f32 0x3B900000 sig 8\n"
        "digits f64 3fd5555555555555 frac 40 60\n"
        "digits f32 bb83126f frac 2 13\n"
        "digits f64 fff8000000000000 sig 3\n"
        "digits f64 FFF0000000000000 frac 2 13\n");
    const std::vector<std::string> expected = {
        "finite + 30677194 -4",
        "finite + 43945312 -2",
        "finite + 3333333333333333148296162562473909929000 0",
        "zero - 000 0",
        "nan + NaN 0",
        "infinity - Infinity 0",
    };
    EXPECT_EQ(run.lines, expected);
    EXPECT_EQ(run.status, 0);
}

TEST(FormatProbe, AnswersFieldRequestsBetweenQuotes) {
    const ProbeRun run = runProbe(
        "fixed f32 bcccec00 13 8\n"
        "fixed f64 bf999db37d202400 13 9\n"
        "fixed f32 7f800000 13 8\n"
        "fixed f32 3e000000 3 2\n"
        "list f32 3800ab63\n"
        "list f32 80000000\n"
        "list f64 3ff0000000000000\n");
    const std::vector<std::string> expected = {
        "\"  -0.02501488\"",  // the report's x1a
        "\" -0.025015645\"",  // x1T, from its double value
        "\"     Infinity\"",
        "\".12\"",                       // no place for the leading zero
        "\"  3.0677194E-05\"",           // the report's relative error
        "\"  0.0000000E+00\"",           // negative zero shows no sign
        "\"   1.00000000000000     \"",  // a double in fixed form and its five blanks
    };
    EXPECT_EQ(run.lines, expected);
    EXPECT_EQ(run.status, 0);
}

TEST(FormatProbe, MalformedLinesAnswerAnErrorAndTheProbeGoesOn) {
    const ProbeRun run = runProbe(
        "digits f32 3800ab6 sig 8\n"
        "digits f16 3800ab63 sig 8\n"
        "digits f32 3800ab63 sig 0\n"
        "digits f32 3800ab63 frac 2\n"
        "digits f32 3800ab63 round 2\n"
        "digits f64 3800ab63 sig 8\n"
        "fixed f32 3e000000 2\n"
        "list f32 3800ab63 1\n"
        "spell 42\n"
        "\n"
        "digits f32 3800ab63 sig 8\n");
    ASSERT_EQ(run.lines.size(), 11u);
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
        EXPECT_EQ(run.lines[i].rfind("error: ", 0), 0u) << run.lines[i];
    }
    EXPECT_EQ(run.lines.back(), "finite + 30677194 -4");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
