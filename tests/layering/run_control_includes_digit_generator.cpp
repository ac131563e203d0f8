// Compiled as a source of the run control: the report output's public header is found,
// and the header of its digit generator's own writer must not be.
#include "report_output/decimal_digits.h"
#include "report_output/digits/digit_writer.h"
