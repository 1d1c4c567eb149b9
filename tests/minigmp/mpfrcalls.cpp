// Prints what the MPFR calls of calculator/power give for a fixed, seeded
// set of arguments: built once against MPFR on the full GMP and once on
// mini-gmp, the outputs must be the same byte for byte (check.sh).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mpfr.h>
#include <random>

namespace {

std::uint64_t Bits(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

long g_lines = 0;

void Print(const char* call, double a, double b, double result, int inexact) {
    std::printf("%s %016llx %016llx %016llx %d\n", call, static_cast<unsigned long long>(Bits(a)),
                static_cast<unsigned long long>(Bits(b)),
                static_cast<unsigned long long>(Bits(result)),
                inexact > 0   ? 1
                : inexact < 0 ? -1
                              : 0);
    ++g_lines;
}

// base ^ exponent at 53 bits in a double's exponent range, subnormals
// rounded once, as the fallback does.
void Pow(double base, double exponent) {
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t x, y, r;
    mpfr_inits2(53, x, y, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(x, base, MPFR_RNDN);
    mpfr_set_d(y, exponent, MPFR_RNDN);
    int inexact = mpfr_pow(r, x, y, MPFR_RNDN);
    inexact = mpfr_subnormalize(r, inexact, MPFR_RNDN);
    Print("pow", base, exponent, mpfr_get_d(r, MPFR_RNDN), inexact);
    mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
}

void PowSi(double base, long n) {
    mpfr_t x, r;
    mpfr_init2(x, 128);
    mpfr_init2(r, 53);
    mpfr_set_d(x, base, MPFR_RNDN);
    const int inexact = mpfr_pow_si(r, x, n, MPFR_RNDN);
    Print("pow_si", base, static_cast<double>(n), mpfr_get_d(r, MPFR_RNDN), inexact);
    mpfr_clears(x, r, static_cast<mpfr_ptr>(nullptr));
}

// A 128-bit value as the tables take it: its double and the remainder.
void PrintDoubleDouble(const char* call, double argument, mpfr_t x, int inexact) {
    mpfr_t scratch;
    mpfr_init2(scratch, 128);
    const double hi = mpfr_get_d(x, MPFR_RNDN);
    mpfr_sub_d(scratch, x, hi, MPFR_RNDN);
    Print(call, argument, hi, mpfr_get_d(scratch, MPFR_RNDN), inexact);
    mpfr_clear(scratch);
}

void LogAndReciprocal(double base) {
    mpfr_t x;
    mpfr_init2(x, 128);
    mpfr_set_d(x, base, MPFR_RNDN);
    int inexact = mpfr_log(x, x, MPFR_RNDN);
    PrintDoubleDouble("log", base, x, inexact);
    mpfr_set_ui(x, 1, MPFR_RNDN);
    inexact = mpfr_div_d(x, x, base, MPFR_RNDN);
    PrintDoubleDouble("div_d", base, x, inexact);
    mpfr_clear(x);
}

void Constants() {
    mpfr_t x;
    mpfr_init2(x, 128);
    int inexact = mpfr_const_log2(x, MPFR_RNDN);
    PrintDoubleDouble("const_log2", 0.0, x, inexact);
    mpfr_set_ui(x, 1, MPFR_RNDN);
    for (unsigned long k = 1; k <= 60; ++k) {
        inexact = mpfr_div_ui(x, x, k, MPFR_RNDN);
        PrintDoubleDouble("div_ui", static_cast<double>(k), x, inexact);
    }
    mpfr_clear(x);
}

} // namespace

int main() {
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> growth(1.0, 3.0);
    std::uniform_real_distribution<double> level(-2100.0, 2100.0);
    std::uniform_int_distribution<std::uint64_t> anyPositive(1, 0x7fefffffffffffffULL);

    Constants();
    // Bases of one decimal place, as growth factors are written, and every
    // whole power the tables hold, and exact midpoints among them.
    for (int tenths = 11; tenths <= 30; ++tenths) {
        const double base = tenths / 10.0;
        for (long n = -64; n < 192; ++n) {
            PowSi(base, n);
        }
        LogAndReciprocal(base);
    }
    PowSi(1.5, 34);
    PowSi(3.0, 34);
    for (int i = 0; i < 30000; ++i) {
        const double base = growth(random);
        PowSi(base, static_cast<long>(std::floor(level(random) / 8)));
        LogAndReciprocal(base);
    }
    // Fractional levels of growth factors, whole levels near overflow and
    // the subnormals, and any positive double to any power of the range.
    for (int i = 0; i < 120000; ++i) {
        Pow(growth(random), level(random));
    }
    for (int tenths = 11; tenths <= 30; ++tenths) {
        const double base = tenths / 10.0;
        const double top = 1024 / std::log2(base);
        for (int k = -40; k <= 40; ++k) {
            Pow(base, std::floor(top) + k * 0.25);
            Pow(base, -std::floor(top) - 52 / std::log2(base) + k * 0.25);
        }
    }
    for (int i = 0; i < 30000; ++i) {
        Pow(FromBits(anyPositive(random)), level(random) / 64);
    }
    std::fprintf(stderr, "%ld results\n", g_lines);
    return 0;
}
