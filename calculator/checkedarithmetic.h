#pragma once

#include "calculationerror.h"

#include <concepts>
#include <cstdint>

namespace tallyvane {

// Sums, differences and products of the figures, which throw
// CalculationError where the result leaves the integer type: the
// calculation's 32 bits and the plan's 64 bits end in the general error
// alike rather than wrapping around.
template <std::signed_integral Integer>
[[noreturn]] void ThrowOverflow() {
    throw CalculationError(sizeof(Integer) == 4 ? "32-bit overflow" : "64-bit overflow");
}

template <std::signed_integral Integer>
Integer CheckedAdd(Integer a, Integer b) {
    Integer sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        ThrowOverflow<Integer>();
    }
    return sum;
}

template <std::signed_integral Integer>
Integer CheckedSubtract(Integer a, Integer b) {
    Integer difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        ThrowOverflow<Integer>();
    }
    return difference;
}

template <std::signed_integral Integer>
Integer CheckedMultiply(Integer a, Integer b) {
    Integer product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        ThrowOverflow<Integer>();
    }
    return product;
}

} // namespace tallyvane
