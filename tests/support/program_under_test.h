// The roots program the end-to-end tests run: the one this build made, or another copy
// of it that ROOTS_UNDER_TEST names, such as the program a package installed.
#pragma once

#include <cstdlib>
#include <string>

namespace zolvex::testing {

inline std::string rootsUnderTest(const char* built) {
    const char* other = std::getenv("ROOTS_UNDER_TEST");
    return other != nullptr && other[0] != '\0' ? other : built;
}

}  // namespace zolvex::testing
