#include "run_control/error_report.h"

#include <limits>

#include "platform/standard_error.h"
#include "run_control/message_catalogue.h"
#include "run_control/report_text.h"
#include "run_control/run_control_messages.h"
#include "run_control/run_end.h"
#include "run_control/standard_error_lock.h"
#include "run_control/traceback.h"

namespace zolvex::run_control {

namespace {

// The most characters of a message text with its placeholders filled; a longer one is cut.
constexpr std::size_t filledTextLimit = 392;
constexpr std::string_view programName = "zolvex";

// Space for the system-error line and the message line of any report; small enough for
// the stack of a fault handler. A report without a traceback needs nothing more.
constexpr std::size_t messageLinesCapacity = 1024;

// A long long in decimal: at most digits10 + 1 digits, and its sign.
constexpr std::size_t decimalLength = std::numeric_limits<long long>::digits10 + 1 + 1;

// 1234 -> "1234", -1 -> "-1"; no allocation, no locale.
std::string_view decimal(long long value, char (&digits)[decimalLength]) {
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    char* end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = '-';
    return {first, static_cast<std::size_t>(end - first)};
}

void appendInsert(ReportText& text, const ReportInsert& insert) {
    char digits[decimalLength];
    text.append(insert.kind == ReportInsert::Kind::integer ? decimal(insert.integer, digits)
                                                           : insert.text);
}

// "unit %d, file %s" with -1 and "CONOUT$" -> "unit -1, file CONOUT$". A placeholder
// left without an insert stays as it is; extra inserts are ignored.
void appendFilledText(ReportText& text, std::string_view pattern,
                      std::initializer_list<ReportInsert> inserts) {
    const ReportInsert* next = inserts.begin();
    std::size_t copiedUpTo = 0;
    for (std::size_t at = 0; at + 1 < pattern.size(); ++at) {
        const char kind = pattern[at + 1];
        if (pattern[at] != '%' || (kind != 'd' && kind != 'i' && kind != 's')) continue;
        if (next == inserts.end()) break;
        text.append({pattern.data() + copiedUpTo, at - copiedUpTo});
        appendInsert(text, *next++);
        copiedUpTo = at + 2;
        ++at;
    }
    pattern.remove_prefix(copiedUpTo);
    text.append(pattern);
}

// "zolvex: No space left on device", or entry 504's text when the platform has no
// description for the code.
void appendSystemErrorLine(ReportText& text, int osErrorCode) {
    char description[filledTextLimit + 1];
    std::size_t length = platform::describeError(osErrorCode, description, sizeof description);
    if (length == 0) {
        ReportText substitute(description, sizeof description);
        appendFilledText(substitute, MessageCatalogue::find(message::formatMessageFailed)->text,
                         {osErrorCode});
        length = substitute.view().size();
    }
    text.append(programName);
    text.append(": ");
    text.append({description, length});
    text.append(lineEnd);
}

std::string_view severityPrefix(Severity severity) {
    switch (severity) {
        case Severity::plain:
            return "";
        case Severity::info:
            return "info";
        case Severity::warning:
            return "warning";
        case Severity::error:
            return "error";
        case Severity::severe:
            return "severe";
    }
    return "";
}

// "zolvex: severe (38): error during write, unit -1, file CONOUT$"
void appendMessageLine(ReportText& text, const CatalogueEntry& entry,
                       std::initializer_list<ReportInsert> inserts) {
    text.append(programName);
    text.append(": ");
    if (entry.severity != Severity::plain) {
        char digits[decimalLength];
        text.append(severityPrefix(entry.severity));
        text.append(" (");
        text.append(decimal(entry.number, digits));
        text.append("): ");
    }
    char filled[filledTextLimit + 1];
    ReportText filledText(filled, sizeof filled);
    appendFilledText(filledText, entry.text, inserts);
    text.append(filledText.view());
    text.append(lineEnd);
}

CatalogueEntry catalogueEntry(int number) {
    const CatalogueEntry* found = MessageCatalogue::find(number);
    return found != nullptr ? *found
                            : CatalogueEntry{number, Severity::severe, "no catalogue text"};
}

void write(std::string_view text) {
    platform::writeStandardError(text.data(), text.size());
}

// The message lines go out before the walk starts, so a walk that breaks off or faults
// can cost the traceback but never the message. The traceback follows them in the one
// report text, so together they keep to its budget. Another thread's traceback in
// progress leaves this report without one.
void writeWithTraceback(std::string_view messageLines, const void* faultContext) {
    write(messageLines);
    TracebackLease lease;
    if (!lease.held()) return;
    ReportText whole = lease.reportText();
    whole.append(messageLines);
    lease.appendTraceback(whole, faultContext);
    std::string_view traceback = whole.view();
    traceback.remove_prefix(messageLines.size());
    write(traceback);
}

void report(int number, std::initializer_list<ReportInsert> inserts, int osErrorCode,
            const void* faultContext) {
    const CatalogueEntry entry = catalogueEntry(number);

    char messageArea[messageLinesCapacity];
    ReportText messageLines(messageArea, sizeof messageArea);
    if (osErrorCode != noOsError) appendSystemErrorLine(messageLines, osErrorCode);
    appendMessageLine(messageLines, entry, inserts);

    const bool wantsTraceback = entry.severity >= Severity::error && tracebackContextExists();
    {
        const StandardErrorHold hold(faultContext != nullptr);
        if (wantsTraceback) {
            writeWithTraceback(messageLines.view(), faultContext);
        } else {
            write(messageLines.view());
        }
    }
    if (entry.severity == Severity::severe) endRun(number & 0xFFFF);
}

}  // namespace

void reportRunTimeError(int number, std::initializer_list<ReportInsert> inserts, int osErrorCode) {
    report(number, inserts, osErrorCode, nullptr);
}

void reportFailedStatement(const report_output::Status& failure, int unitNumber,
                           const char* unitName) {
    report(failure.messageNumber, {unitNumber, unitName}, failure.osErrorCode, nullptr);
    endRun(failure.messageNumber);  // every statement failure is severe: not reached
}

void reportRunTimeErrorAtFault(int number, const void* faultContext,
                               std::initializer_list<ReportInsert> inserts) {
    report(number, inserts, noOsError, faultContext);
}

std::string_view composeUnwalkedReport(int number, std::initializer_list<ReportInsert> inserts,
                                       char* area, std::size_t capacity) {
    const CatalogueEntry entry = catalogueEntry(number);
    ReportText text(area, capacity);
    appendMessageLine(text, entry, inserts);
    if (entry.severity >= Severity::error) {
        appendTracebackRows(text, nullptr, platform::StackWalk{0, false});
    }
    return text.view();
}

}  // namespace zolvex::run_control
