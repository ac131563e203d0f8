// The characters of a field besides its digits and signs: the blanks that pad it, and
// the asterisks that fill a field too narrow for its value; and the moves that place
// runs of characters, digits among them, in a field. Every move writes exactly the
// characters it is asked for and reads no further than its source: a field may end at
// the end of its caller's storage.
#pragma once

#include <bit>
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

// Eight characters as one word, the first character in the lowest byte: how the digit
// generator stores digits and the fixed field moves them.
static_assert(std::endian::native == std::endian::little, "a word's characters are in order");

inline void storeWord(char* out, std::uint64_t word) {
    std::memcpy(out, &word, 8);
}

// A word loaded alone, never merged with its neighbours into one wider load: a load of
// characters that were just stored a word at a time is forwarded from the store that
// holds it whole, where a wider one waits for every store it spans to land.
inline std::uint64_t loadWord(const char* from) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
#if defined(__GNUC__)
    asm("" : "+r"(word));
#endif
    return word;
}

// A word's characters moved `places` toward its end, or toward its start, 0 <= places <=
// 8, zero bytes moved in: a move by a whole word leaves nothing.
//   "12345678" later by 2 -> "\0\0123456";  earlier by 2 -> "345678\0\0"
inline std::uint64_t movedLater(std::uint64_t word, int places) {
    return places < 8 ? word << (8 * places) : 0;
}
inline std::uint64_t movedEarlier(std::uint64_t word, int places) {
    return places < 8 ? word >> (8 * places) : 0;
}

}  // namespace zolvex::report_output
