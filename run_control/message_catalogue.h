// The built-in, read-only table of run-time messages: number, severity, text. A text is
// a printf-style template: %d and %i take an integer, %s a text.
#pragma once

#include <string_view>

#include "platform/processor_faults.h"
#include "run_control/error_report.h"

namespace zolvex::run_control {

struct CatalogueEntry {
    int number;
    Severity severity;
    std::string_view text;
};

class MessageCatalogue {
  public:
    // The entry for a number, or nullptr when the catalogue has none.
    static const CatalogueEntry* find(int number);
};

// The message that reports a processor fault of the given kind (157 to 172).
int processorFaultMessage(platform::ProcessorFault fault);

}  // namespace zolvex::run_control
