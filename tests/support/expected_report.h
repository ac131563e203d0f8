// The report that every run of roots prints, byte for byte, as tests/expected_report.txt
// holds it: the one copy that every test of the whole program compares against.
#pragma once

#include <string>

namespace zolvex::testing {

// The ten records, each followed by CR LF (253 bytes). Read once; a test that cannot
// read the file fails on the empty text it gets.
const std::string& expectedReport();

}  // namespace zolvex::testing
