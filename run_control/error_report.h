// The run-time error report: a catalogued message line and, for the severities error
// and severe, a traceback, on standard error under one lock. The message line goes out
// before the stack is walked: a walk that breaks off never takes it along.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "report_output/status.h"

namespace zolvex::run_control {

// One insert for a placeholder of a message text: %d / %i take an integer, %s a text.
struct ReportInsert {
    enum class Kind : unsigned char { integer, text };
    Kind kind;
    long long integer = 0;
    std::string_view text;

    constexpr ReportInsert(int value) : kind(Kind::integer), integer(value) {}
    constexpr ReportInsert(long long value) : kind(Kind::integer), integer(value) {}
    constexpr ReportInsert(std::string_view value) : kind(Kind::text), text(value) {}
    constexpr ReportInsert(const char* value) : kind(Kind::text), text(value) {}
};

constexpr int noOsError = 0;

// Reports message `number` with its inserts and, when osErrorCode is not noOsError, the
// platform's description of that code on a line before it. Returns for every severity
// but severe (message_catalogue.h); severe ends the run with the number as the exit
// status.
void reportRunTimeError(int number, std::initializer_list<ReportInsert> inserts = {},
                        int osErrorCode = noOsError);

// The same, with the traceback starting at a processor fault's faulting instruction.
void reportRunTimeErrorAtFault(int number, const void* faultContext,
                               std::initializer_list<ReportInsert> inserts = {});

// The report of message `number` as it reads when the stack cannot be walked: the
// message line and, for the severities error and severe, the abnormal end of a traceback.
// Made into area ahead of time, for a signal handler, which can write only a text made
// beforehand.
std::string_view composeUnwalkedReport(int number, std::initializer_list<ReportInsert> inserts,
                                       char* area, std::size_t capacity);

// A failed output statement, with the unit's number and name as the message's inserts
// (messages without "unit %d, file %s" ignore them). The run frame hands it to the
// output statements at start-up.
[[noreturn]] void reportFailedStatement(const report_output::Status& failure, int unitNumber,
                                        const char* unitName);

}  // namespace zolvex::run_control
