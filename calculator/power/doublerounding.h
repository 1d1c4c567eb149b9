#pragma once

#include <cfloat>

#if FLT_EVAL_METHOD != 0 && defined(__i386__) && defined(__GNUC__)
#include <fpu_control.h>
#define TALLYVANE_X87_PRECISION_CONTROL 1
#endif

namespace tallyvane {

// While one is alive, the x87 unit rounds every result to a double's 53
// bits, as SSE and every other processor do; elsewhere it does nothing. The
// x87 default of 64 bits would round a product once to 64 bits and again
// when it is stored, which can differ from rounding it once: the figures
// would then depend on which values the compiler kept in registers. The
// wider exponent range stays, which matters only for overflow and
// subnormals, and those results are refused or are 0 anyway.
class DoubleRounding {
public:
#if defined(TALLYVANE_X87_PRECISION_CONTROL)
    DoubleRounding() {
        _FPU_GETCW(m_saved);
        const fpu_control_t doublePrecision = (m_saved & ~_FPU_EXTENDED) | _FPU_DOUBLE;
        _FPU_SETCW(doublePrecision);
    }
    ~DoubleRounding() {
        _FPU_SETCW(m_saved);
    }
#else
    DoubleRounding() {} // user-provided: a scope guard is never "unused"
#endif
    DoubleRounding(const DoubleRounding&) = delete;
    DoubleRounding& operator=(const DoubleRounding&) = delete;

private:
#if defined(TALLYVANE_X87_PRECISION_CONTROL)
    fpu_control_t m_saved = 0;
#endif
};

} // namespace tallyvane
