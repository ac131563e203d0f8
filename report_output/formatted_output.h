// The layout-driven output statement: walks a Layout against its items, appends a field
// per data entry to the current record and ends a record at every / and at every
// restart of the layout.
#pragma once

#include <initializer_list>
#include <span>

#include "report_output/layout.h"
#include "report_output/output_item.h"
#include "report_output/record_writer.h"
#include "report_output/status.h"

namespace zolvex::report_output {

// One statement on the console output unit. A failure (61 "format/variable-type
// mismatch", 105 "no data-edit-descriptor", or one of the unit's own) is reported and,
// being severe, ends the run.
void writeFormatted(Layout layout, OutputItems items);
void writeFormatted(Layout layout, std::initializer_list<OutputItem> items);

// The same statement on any unit, returning the failure instead of reporting it. After a
// failure the statement has made no further calls on the unit and released it; records
// ended before the failure stay delivered, the record being built is dropped.
Status writeFormattedTo(RecordWriter& unit, Layout layout, OutputItems items);

}  // namespace zolvex::report_output
