// The free-form list output statement: each item's field follows from its kind alone
// (a number's is its free-form field, free_form_field.h), and the statement breaks its
// records at 80 characters by its own rule.
#pragma once

#include <initializer_list>
#include <span>

#include "report_output/output_item.h"
#include "report_output/record_writer.h"
#include "report_output/status.h"

namespace zolvex::report_output {

// The most characters a record of a free-form statement holds.
inline constexpr int listLineLength = 80;

// One statement on the console output unit; a failure of the unit is reported and ends
// the run.
void writeList(OutputItems items);
void writeList(std::initializer_list<OutputItem> items);

// The same statement on any unit, returning the failure instead of reporting it. After a
// failure the statement has made no further calls on the unit and released it; records
// ended before the failure stay delivered, the record being built is dropped.
Status writeListTo(RecordWriter& unit, OutputItems items);

}  // namespace zolvex::report_output
