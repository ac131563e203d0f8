// The layout of a layout-driven output statement: an ordered, non-empty list of
// entries A (a whole text item), Fw.d (a fixed-point field w characters wide with d
// digits after the point) and / (a record break), each with a repeat count.
//
// Layouts are compile-time constants written so that they read like their notation:
//
//     inline constexpr auto labelledValue = layout(A, F(13, 8));          // (A,F13.8)
//     inline constexpr auto blankThenText = layout(slash, A);            // (/,A)
//     inline constexpr auto twoFields     = layout(A, repeat(2, F(13, 8)));  // (A,2F13.8)
//
// Nothing builds or changes a layout at run time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zolvex::report_output {

struct LayoutItem {
    enum class Kind : unsigned char { A, F, slash };

    Kind kind;
    unsigned repeat = 1;              // acts as this many consecutive copies of itself
    unsigned width = 0;               // F only: w
    std::uint8_t fractionDigits = 0;  // F only: d
};

// A view of a constant layout; a statement walks it from its first entry.
using Layout = std::span<const LayoutItem>;

namespace layout_notation {

// Never defined and not constexpr: a layout entry that calls it does not compile, and the
// compiler's message shows the reason passed to it.
void invalidLayoutEntry(const char* reason);

// A: the whole text item (with a number: its storage bytes).
inline constexpr LayoutItem A{LayoutItem::Kind::A};

// /: ends the current record and starts a new one.
inline constexpr LayoutItem slash{LayoutItem::Kind::slash};

// Fw.d: F(13, 8) is F13.8.
consteval LayoutItem F(unsigned width, unsigned fractionDigits) {
    if (width < 1 || fractionDigits > 255) invalidLayoutEntry("F needs w >= 1 and d <= 255");
    return {LayoutItem::Kind::F, 1, width, static_cast<std::uint8_t>(fractionDigits)};
}

// A repeat count other than 1: repeat(2, F(13, 8)) is 2F13.8.
consteval LayoutItem repeat(unsigned count, LayoutItem item) {
    if (count < 1) invalidLayoutEntry("a repeat count is at least 1");
    item.repeat = count;
    return item;
}

// The layout (e1,e2,...): layout(A, F(13, 8)) is (A,F13.8).
template <typename... Items>
consteval std::array<LayoutItem, sizeof...(Items)> layout(Items... items) {
    static_assert(sizeof...(Items) >= 1, "a layout has at least one entry");
    return {items...};
}

}  // namespace layout_notation

}  // namespace zolvex::report_output
