#pragma once

#include <array>
#include <cstddef>

namespace tallyvane {

// An array with one element per enumerator of Enum, whose enumerators run
// from 0 to Size - 1: indexed by the enumerator, and iterated in its order
// like any array.
template <typename Enum, typename T, std::size_t Size>
struct EnumArray {
    std::array<T, Size> elements;

    constexpr T& operator[](Enum e) { return elements[static_cast<std::size_t>(e)]; }
    constexpr const T& operator[](Enum e) const { return elements[static_cast<std::size_t>(e)]; }

    constexpr auto begin() { return elements.begin(); }
    constexpr auto end() { return elements.end(); }
    constexpr auto begin() const { return elements.begin(); }
    constexpr auto end() const { return elements.end(); }
    static constexpr std::size_t size() { return Size; }

    friend bool operator==(const EnumArray&, const EnumArray&) = default;
};

// Whether every row of a table names, in its member `key`, the enumerator it
// stands at, so that no row sits out of its place.
template <typename Enum, typename Row, std::size_t Size>
constexpr bool InEnumOrder(const EnumArray<Enum, Row, Size>& table, Enum Row::*key) {
    for (std::size_t i = 0; i < Size; ++i) {
        if (table.elements[i].*key != static_cast<Enum>(i)) {
            return false;
        }
    }
    return true;
}

} // namespace tallyvane
