// The characters of a field besides its digits and signs: the blanks that pad it, and
// the asterisks that fill a field too narrow for its value; and the moves that place
// runs of characters, digits among them, in a field. Every move writes exactly the
// characters it is asked for and reads no further than its source: a field may end at
// the end of its caller's storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zolvex::report_output {

// `count` copies of c at out; nothing when count is 0 or less. Short runs, the usual
// ones, in a few stores of eight or four that may overlap; long ones by memset.
inline void fillCharacters(char* out, char c, std::int64_t count) {
    const std::uint64_t word = 0x0101010101010101u * static_cast<unsigned char>(c);
    if (count >= 8) {
        if (count > 32) {
            std::memset(out, c, static_cast<std::size_t>(count));
            return;
        }
        for (std::int64_t i = 0; i < count - 8; i += 8) std::memcpy(out + i, &word, 8);
        std::memcpy(out + count - 8, &word, 8);
    } else if (count >= 4) {
        std::memcpy(out, &word, 4);
        std::memcpy(out + count - 4, &word, 4);
    } else {
        for (std::int64_t i = 0; i < count; ++i) out[i] = c;
    }
}

// `count` blanks at out; nothing when count is 0 or less.
inline void writeBlanks(char* out, std::int64_t count) {
    fillCharacters(out, ' ', count);
}

// A whole field of w asterisks: its value does not fit in it.
inline void writeAsterisks(char* out, std::int64_t w) {
    fillCharacters(out, '*', w);
}

// `count` characters from `from` to out, count >= 0, as loads and stores of
// eight, four or one that may overlap.
inline void copyCharacters(char* out, const char* from, std::int64_t count) {
    char word[8];
    if (count >= 8) {
        for (std::int64_t i = 0; i < count - 8; i += 8) {
            std::memcpy(word, from + i, 8);
            std::memcpy(out + i, word, 8);
        }
        std::memcpy(word, from + count - 8, 8);
        std::memcpy(out + count - 8, word, 8);
    } else if (count >= 4) {
        std::memcpy(word, from, 4);
        std::memcpy(word + 4, from + count - 4, 4);
        std::memcpy(out, word, 4);
        std::memcpy(out + count - 4, word + 4, 4);
    } else {
        for (std::int64_t i = 0; i < count; ++i) out[i] = from[i];
    }
}

}  // namespace zolvex::report_output
