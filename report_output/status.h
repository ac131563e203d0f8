// The result of an operation of an output statement: success, or the catalogue number
// of the failure with the platform error code that travels with it.
#pragma once

namespace zolvex::report_output {

struct Status {
    int messageNumber = 0;  // the failure's number in the message catalogue; 0 = success
    int osErrorCode = 0;    // the platform's error code behind it; 0 = none

    constexpr bool ok() const { return messageNumber == 0; }
    static constexpr Status success() { return {}; }
    static constexpr Status failure(int messageNumber, int osErrorCode = 0) {
        return {messageNumber, osErrorCode};
    }
};

}  // namespace zolvex::report_output
