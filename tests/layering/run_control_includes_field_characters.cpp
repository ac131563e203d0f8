// Compiled as a source of the run control: the report output's public header is found,
// and the header of its fields' characters, the layer's own, must not be.
#include "report_output/field_characters.h"
#include "report_output/fixed_field.h"
