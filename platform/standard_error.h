// Standard error, where run-time reports go, and the platform's descriptions of its
// error codes (errno values on POSIX, GetLastError values on Windows).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace zolvex::platform {

// One write of the whole text; a failure is dropped (nothing further can be reported).
void writeStandardError(const char* bytes, std::size_t length);

// The platform's description of an error code, without a line end, into buffer.
// Returns its length, or 0 when the platform has no description for the code.
std::size_t describeError(int errorCode, char* buffer, std::size_t size);

// "zolvex: <what is lost>: <the platform's description of the error>" on a line of its
// own: said once, where it is found, when a part of the run-time cannot work as it should
// and the run goes on without it.
void warnOnStandardError(const char* whatIsLost, int errorCode);

// "zolvex: " and the parts, in order, on a line of its own: said once, where it is found,
// when the run goes on in a way the user must be told of.
void noteOnStandardError(std::initializer_list<std::string_view> parts);

// A number in decimal digits, as a part of a note.
class NumberText {
  public:
    explicit NumberText(unsigned long number);
    std::string_view view() const { return {digits_, length_}; }

  private:
    char digits_[24];
    std::size_t length_;
};

}  // namespace zolvex::platform
