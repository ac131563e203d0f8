/*
 * Reads the expected report file once, byte for byte, and keeps it for later calls; a missing file
 * gives an empty string.
 */
#include "tests/support/expected_report.h"

#include <fstream>
#include <iterator>

namespace zolvex::testing {

const std::string& expectedReport() {
    static const std::string report = [] {
        std::ifstream file(EXPECTED_REPORT_FILE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    return report;
}

}  // namespace zolvex::testing
