// The built-in, read-only table of run-time messages: number, severity, text. A text is
// a printf-style template: %d and %i take an integer, %s a text.
#pragma once

#include <string_view>

#include "platform/processor_faults.h"

namespace zolvex::run_control {

// The level of a message, which opens its line: "zolvex: severe (38): ...". Only the
// severities error and severe carry a traceback; only severe ends the run.
enum class Severity : unsigned char { plain = 0, info = 1, warning = 2, error = 3, severe = 4 };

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
