// The text of a report in its fixed area: what fits is kept, a cut line still ends with
// CR LF, and the zero byte after the text always fits.
#include "run_control/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolvex::run_control {
namespace {

struct Piece {
    bool line;  // appendLine, else append
    std::string text;
};

struct TextCase {
    const char* name;
    std::size_t capacity;
    std::vector<Piece> pieces;
    std::string text;
    bool cut;
    std::vector<bool> whole;  // what each call returned
};

TEST(ReportText, KeepsWhatFitsAndEndsEveryLineItHolds) {
    const TextCase cases[] = {
        {"texts and lines that fit",
         16,
         {{false, "ab"}, {true, "cd"}},
         "abcd\r\n",
         false,
         {true, true}},
        {"a text filling the area to its zero byte", 5, {{false, "abcd"}}, "abcd", false, {true}},
        {"a text cut at the zero byte's place", 5, {{false, "abcdef"}}, "abcd", true, {false}},
        {"nothing more once cut",
         5,
         {{false, "abcdef"}, {false, ""}, {true, ""}},
         "abcd",
         true,
         {false, false, false}},
        {"a line cut so that its CR LF fits", 8, {{true, "abcdefgh"}}, "abcde\r\n", true, {false}},
        {"a line exactly filling the area", 8, {{true, "abcde"}}, "abcde\r\n", false, {true}},
        {"a line without room for its CR LF adds nothing",
         8,
         {{false, "abcdef"}, {true, "x"}},
         "abcdef",
         true,
         {true, false}},
        {"an area holding only the zero byte", 1, {{false, "a"}}, "", true, {false}},
    };
    for (const TextCase& c : cases) {
        std::vector<char> area(c.capacity + 1, '#');  // one byte past the area stays
        ReportText text(area.data(), c.capacity);
        std::vector<bool> whole;
        for (const Piece& piece : c.pieces) {
            whole.push_back(piece.line ? text.appendLine(piece.text) : text.append(piece.text));
        }
        EXPECT_EQ(text.view(), c.text) << c.name;
        EXPECT_EQ(text.isCut(), c.cut) << c.name;
        EXPECT_EQ(whole, c.whole) << c.name;
        EXPECT_EQ(area[c.text.size()], '\0') << c.name;
        EXPECT_EQ(area[c.capacity], '#') << c.name;
    }
}

}  // namespace
}  // namespace zolvex::run_control
