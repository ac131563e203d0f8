// The result of an operation of an output statement: success, or the catalogue number
// of the failure with the platform error code that travels with it.
#pragma once

namespace zolvex::report_output {

struct Status {
    int message = 0;      // catalogue number of the failure; 0 = success
    int osErrorCode = 0;  // the platform's error code behind it; 0 = none

    constexpr bool ok() const { return message == 0; }
    static constexpr Status success() { return {}; }
    static constexpr Status failure(int message, int osErrorCode = 0) {
        return {message, osErrorCode};
    }
};

}  // namespace zolvex::report_output
