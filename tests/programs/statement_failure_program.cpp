// The run frame around output statements that fail: "mismatch" meets a text with a
// fixed-point field, "no-data-entry" has an item left for a layout without a data entry.
// A record is ended before each failure, a list statement follows that must never run.
#include <cstring>

#include "report_output/formatted_output.h"
#include "report_output/list_output.h"
#include "run_control/run_frame.h"

namespace {

using namespace zolvex::report_output;
using namespace zolvex::report_output::layout_notation;

constexpr auto textBreakTextField = layout(A, slash, A, F(5, 2));  // (A,/,A,F5.2)
constexpr auto twoBreaks = layout(slash, slash);                   // (/,/)

void fieldMeetsText() {
    writeList({OutputItem::ofText("before")});
    writeFormatted(textBreakTextField, {OutputItem::ofText("ended"), OutputItem::ofText("lost"),
                                        OutputItem::ofText("x")});
    writeList({OutputItem::ofText("never")});
}

void itemWithoutDataEntry() {
    writeList({OutputItem::ofText("before")});
    writeFormatted(twoBreaks, {OutputItem::ofSingle(1.0f)});
    writeList({OutputItem::ofText("never")});
}

}  // namespace

int main(int argc, char** argv) {
    const bool mismatch = argc > 1 && std::strcmp(argv[1], "mismatch") == 0;
    zolvex::run_control::runProgram(mismatch ? fieldMeetsText : itemWithoutDataEntry);
}
