#pragma once

namespace tallyvane {

// x as a double the optimiser cannot see into: a product passed through
// here is rounded before anything adds to it, so that no compiler setting
// (-ffp-contract=fast, or clang's default) fuses the two into one
// multiply-add with a different rounding. On x87 the value also leaves its
// 80-bit register for a double in memory. It costs no instruction on
// x86-64 or arm64.
inline double Rounded(double x) {
#if defined(__SSE2_MATH__)
    __asm__("" : "+x"(x));
#elif defined(__aarch64__)
    __asm__("" : "+w"(x));
#else
    __asm__("" : "+m"(x));
#endif
    return x;
}

} // namespace tallyvane
