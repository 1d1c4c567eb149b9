#pragma once

#include <cmath>

namespace tallyvane {

// A value held as the unevaluated sum hi + lo of two doubles, |lo| at most
// half an ulp of hi: about 106 significant bits. The error bounds quoted
// are relative to the exact result, with u = 2^-53 (Joldes, Muller and
// Popescu, "Tight and rigorous error bounds for basic building blocks of
// double-word arithmetic", 2017). They assume no overflow and results far
// from the subnormal range; callers keep magnitudes within 2^±900.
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
    const double c = kSplitter * a;
    const double high = c - (c - a);
    return {a, high, a - high};
}

// a * b exactly: the fused multiply-add where the processor is known to have
// one, otherwise Dekker's product of halves, so that no build relies on an
// instruction an older processor lacks.
inline DoubleDouble TwoProduct(const SplitDouble& a, const SplitDouble& b) {
    const double p = a.value * b.value;
#if defined(__FMA__)
    return {p, std::fma(a.value, b.value, -p)};
#else
    return {p, ((a.high * b.high - p) + a.high * b.low + a.low * b.high) + a.low * b.low};
#endif
}

inline DoubleDouble TwoProduct(double a, double b) {
#if defined(__FMA__)
    return TwoProduct(SplitDouble{a}, SplitDouble{b});
#else
    return TwoProduct(Split(a), Split(b));
#endif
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
    const DoubleDouble t = FastTwoSum(c.hi, x.lo * y);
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
    return FastTwoSum(c.hi, c.lo + (x.hi.value * y.lo + x.lo * y.hi.value));
}

inline DoubleDouble Multiply(DoubleDouble x, DoubleDouble y) {
    return Multiply(Split(x), Split(y));
}

} // namespace tallyvane
