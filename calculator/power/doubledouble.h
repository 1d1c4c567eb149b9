#pragma once

#include "rounded.h"

#include <cfloat>
#include <cmath>

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace tallyvane {

// Whether double-double arithmetic holds here: it needs every operation
// rounded to a double. Where the compiler evaluates in a wider format
// (x87, FLT_EVAL_METHOD 2), TwoSum and Dekker's product are no longer exact
// and none of it is used; powers then come from MPFR alone.
inline constexpr bool kDoubleDoubleHolds = FLT_EVAL_METHOD == 0;

// A value held as the unevaluated sum hi + lo of two doubles, |lo| at most
// half an ulp of hi: about 106 significant bits. The error bounds quoted
// are relative to the exact result, with u = 2^-53 (Joldes, Muller and
// Popescu, "Tight and rigorous error bounds for basic building blocks of
// double-word arithmetic", 2017). They assume no overflow and results far
// from the subnormal range; callers keep magnitudes within 2^±900. They also
// assume that each product is rounded before it is added to anything, which
// Rounded() ensures whatever the compiler's contraction setting.
struct DoubleDouble {
    double hi = 0.0;
    double lo = 0.0;
};

// a + b exactly, for any a and b.
inline DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, when |a| >= |b| (or a is 0).
inline DoubleDouble FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// A double cut into halves of 26 and 27 significant bits, so that products
// of halves are exact; cut once, it serves every product it enters.
struct SplitDouble {
    double value = 0.0;
    double high = 0.0;
    double low = 0.0;
};

inline SplitDouble Split(double a) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double c = Rounded(kSplitter * a);
    const double high = c - (c - a);
    return {a, high, a - high};
}

// Whether the processor has a fused multiply-add, so that std::fma is one
// instruction rather than a slow library routine.
#if defined(__FMA__) || defined(__FP_FAST_FMA) || defined(__ARM_FEATURE_FMA)
inline constexpr bool kFastFma = true;
#else
inline constexpr bool kFastFma = false;
#endif

// a * b exactly: the fused multiply-add where the processor has one,
// otherwise Dekker's product of halves, so that no build relies on an
// instruction an older processor lacks.
inline DoubleDouble TwoProduct(const SplitDouble& a, const SplitDouble& b) {
    const double p = Rounded(a.value * b.value);
    if constexpr (kFastFma) {
        return {p, std::fma(a.value, b.value, -p)};
    } else {
        // The products of halves are exact; rounding them anyway keeps the
        // compiler from fusing p's own product into the first difference.
        return {p, ((Rounded(a.high * b.high) - p) + Rounded(a.high * b.low) +
                    Rounded(a.low * b.high)) +
                       Rounded(a.low * b.low)};
    }
}

inline DoubleDouble TwoProduct(double a, double b) {
    if constexpr (kFastFma) {
        return TwoProduct(SplitDouble{a}, SplitDouble{b});
    } else {
        return TwoProduct(Split(a), Split(b));
    }
}

// Error at most 3u^2 + 13u^3.
inline DoubleDouble Add(DoubleDouble x, DoubleDouble y) {
    const DoubleDouble s = TwoSum(x.hi, y.hi);
    const DoubleDouble t = TwoSum(x.lo, y.lo);
    const DoubleDouble v = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(v.hi, t.lo + v.lo);
}

// Error at most 1.5u^2 + 4u^3.
inline DoubleDouble Multiply(DoubleDouble x, double y) {
    const DoubleDouble c = TwoProduct(x.hi, y);
    const DoubleDouble t = FastTwoSum(c.hi, Rounded(x.lo * y));
    return FastTwoSum(t.hi, t.lo + c.lo);
}

// A double-double whose high part is split for products.
struct SplitDoubleDouble {
    SplitDouble hi;
    double lo = 0.0;
};

inline SplitDoubleDouble Split(DoubleDouble x) {
    return {Split(x.hi), x.lo};
}

// Error below 16u^2 = 2^-102 (the cross terms are rounded once each and
// the product of the two low parts is dropped).
inline DoubleDouble Multiply(const SplitDoubleDouble& x, const SplitDoubleDouble& y) {
    const DoubleDouble c = TwoProduct(x.hi, y.hi);
    return FastTwoSum(c.hi, c.lo + (Rounded(x.hi.value * y.lo) + Rounded(x.lo * y.hi.value)));
}

inline DoubleDouble Multiply(DoubleDouble x, DoubleDouble y) {
    return Multiply(Split(x), Split(y));
}

} // namespace tallyvane
