// Each error bound that decides a rounding, held against the real error of
// the approximation it is claimed for, measured with MPFR far beyond a
// double-double's precision. A bound that understates the error passes the
// rounding tests most of the time, as most results lie far from a rounding
// boundary; here it fails at once.
#include "calculator/power/powerapproximation.h"
#include "calculator/power/powersequence.h"
#include "calculator/power/powertables.h"
#include "calculator/profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <mpfr.h>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

constexpr mpfr_prec_t kBits = 400;

// Fewer arguments where the code under test runs many times slower; the
// worst cases are drawn on in every build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSampleShift = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSampleShift = 4;
#else
constexpr int kSampleShift = 0;
#endif
#else
constexpr int kSampleShift = 0;
#endif
constexpr int Samples(int log2) {
    return 1 << (log2 - kSampleShift);
}

class Exact {
public:
    Exact() { mpfr_init2(m_value, kBits); }
    ~Exact() { mpfr_clear(m_value); }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
    mpfr_ptr Get() { return m_value; }
    mpfr_srcptr Get() const { return m_value; }

private:
    mpfr_t m_value;
};

// |(y.hi + y.lo) - exact| / |exact|, its magnitude rounded up.
double RelativeError(DoubleDouble y, mpfr_srcptr exact) {
    Exact difference;
    mpfr_set_d(difference.Get(), y.hi, MPFR_RNDN);
    mpfr_add_d(difference.Get(), difference.Get(), y.lo, MPFR_RNDN);
    mpfr_sub(difference.Get(), difference.Get(), exact, MPFR_RNDN);
    mpfr_div(difference.Get(), difference.Get(), exact, MPFR_RNDN);
    return std::fabs(mpfr_get_d(difference.Get(), MPFR_RNDA));
}

DoubleDouble ToDoubleDouble(const SplitDoubleDouble& value) {
    return {value.hi.value, value.lo};
}

std::string Hex(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

// Every error that went beyond its claimed bound, a few of them spelt out,
// and the largest share of its bound any error took: how far below the
// real error a bound would have to be before this test noticed.
class Overruns {
public:
    template <class Describe>
    void Check(double real, double claimed, Describe&& describe) {
        ++m_checked;
        if (!(real <= claimed)) {
            ++m_count;
            if (m_examples.size() < 5) {
                m_examples.push_back(describe() + ": " + Hex(real) + " over " + Hex(claimed));
            }
        }
        const double share = claimed > 0.0 ? real / claimed : (real > 0.0 ? INFINITY : 0.0);
        if (share > m_worstShare) {
            m_worstShare = share;
            m_worst = describe();
        }
    }

    long Count() const { return m_count; }

    std::string Report() const {
        std::string text = std::to_string(m_count) + " of " + std::to_string(m_checked) +
                           " beyond their bound; the largest error took " +
                           std::to_string(m_worstShare) + " of its bound, at " + m_worst;
        for (const std::string& example : m_examples) {
            text += "\n  " + example;
        }
        return text;
    }

    // How close the bound came, where nothing failed to say so.
    ~Overruns() {
        if (m_count == 0) {
            std::printf("%s\n", Report().c_str());
        }
    }

private:
    long m_checked = 0;
    long m_count = 0;
    double m_worstShare = 0.0;
    std::string m_worst;
    std::vector<std::string> m_examples;
};

// A double with a random significand and sign, of magnitude about 2^log2.
double RandomDouble(std::mt19937_64& random, double log2, bool negative) {
    std::uniform_int_distribution<std::uint64_t> significand(0, (std::uint64_t{1} << 52) - 1);
    const double unit = 1.0 + std::ldexp(static_cast<double>(significand(random)), -52);
    const double value = std::ldexp(unit, static_cast<int>(std::floor(log2)));
    return negative ? -value : value;
}

// The bases a table may hold: the game's, the ends of the range, next to 1,
// and random ones over the whole range.
std::vector<double> TableBases(std::mt19937_64& random, int count) {
    std::vector<double> bases(GrowthFactors().begin(), GrowthFactors().end());
    for (double base : {PowerTables::kSmallestBase, PowerTables::kLargestBase, 1.0 + 0x1p-52,
                        1.0 - 0x1p-53, std::nextafter(PowerTables::kLargestBase, 0.0),
                        std::nextafter(PowerTables::kSmallestBase, 1.0)}) {
        bases.push_back(base);
    }
    std::uniform_real_distribution<double> log2(std::log2(PowerTables::kSmallestBase),
                                                std::log2(PowerTables::kLargestBase));
    while (static_cast<int>(bases.size()) < count) {
        const double base = RandomDouble(random, log2(random), false);
        if (PowerTables::Tabulates(base)) {
            bases.push_back(base);
        }
    }
    return bases;
}

// Tables for bases, kCapacity to a set.
std::vector<PowerTables> TablesFor(const std::vector<double>& bases) {
    std::vector<PowerTables> tables;
    for (std::size_t first = 0; first < bases.size(); first += PowerTables::kCapacity) {
        const std::size_t count = std::min(PowerTables::kCapacity, bases.size() - first);
        tables.emplace_back(std::span<const double>(bases).subspan(first, count));
    }
    return tables;
}

const WholePowers& TableOf(const std::vector<PowerTables>& tables, double base) {
    for (const PowerTables& set : tables) {
        if (const WholePowers* powers = set.Of(base)) {
            return *powers;
        }
    }
    throw std::logic_error("no table for " + Hex(base));
}

// base ^ n for every n a table holds.
class ExactWholePowers {
public:
    explicit ExactWholePowers(double base) {
        Exact x;
        mpfr_set_d(x.Get(), base, MPFR_RNDN);
        for (int i = 0; i < WholePowers::kCount; ++i) {
            mpfr_pow_si(m_powers[i].Get(), x.Get(), i + WholePowers::kLowest, MPFR_RNDN);
        }
    }
    mpfr_srcptr Of(int n) const { return m_powers[WholePowers::IndexOf(n)].Get(); }

private:
    std::array<Exact, WholePowers::kCount> m_powers;
};

// base ^ exponent as exp(exponent * ln(base)), with ln(base) worked out
// once for the many exponents of one base.
class ExactPowers {
public:
    explicit ExactPowers(double base) {
        mpfr_set_d(m_log.Get(), base, MPFR_RNDN);
        mpfr_log(m_log.Get(), m_log.Get(), MPFR_RNDN);
    }
    void Of(double exponent, mpfr_ptr result) const {
        mpfr_mul_d(result, m_log.Get(), exponent, MPFR_RNDN);
        mpfr_exp(result, result, MPFR_RNDN);
    }

private:
    Exact m_log;
};

#define SKIP_WHERE_NOTHING_IS_DECIDED()                                                            \
    if (!kDoubleDoubleHolds) {                                                                     \
        GTEST_SKIP() << "double-double arithmetic does not hold here; no bound decides anything";  \
    }

TEST(PowerBounds, WholePowersStayWithinTheirClaimedBound) {
    SKIP_WHERE_NOTHING_IS_DECIDED();
    std::mt19937_64 random(2047);
    std::uniform_int_distribution<int> anyN(-kLargestWholeExponent, kLargestWholeExponent);
    std::uniform_int_distribution<int> nearOne(1, 52);
    std::bernoulli_distribution coin;
    // The proof's worst: every bit of |n| set (the most squarings and
    // products), with the reciprocal for a negative n; squarings alone; the
    // reciprocal alone.
    const std::vector<int> worstN = {kLargestWholeExponent,
                                     -kLargestWholeExponent,
                                     kLargestWholeExponent / 2 + 1,
                                     -(kLargestWholeExponent / 2 + 1),
                                     -1,
                                     1023,
                                     -1023,
                                     3,
                                     -3};
    Overruns overruns;
    Exact x, exact;
    for (int i = 0; i < Samples(20); ++i) {
        int n = i % 4 == 0 ? worstN[(i / 4) % worstN.size()] : anyN(random);
        n = n == 0 ? 1 : n;
        // Bases whose power lies anywhere within 2^±900, and bases next to
        // 1, which every n raises to within range.
        const double sign = coin(random) ? 1.0 : -1.0;
        double base = 0.0;
        if (i % 8 == 1) {
            base = sign * (1.0 + RandomDouble(random, -nearOne(random), coin(random)));
        } else {
            const double spread = 899.0 / std::abs(n);
            base = RandomDouble(random,
                                std::uniform_real_distribution<double>(-spread, spread)(random),
                                sign < 0.0);
        }
        const auto approximation = ApproximateWholePower(base, n);
        if (!approximation) {
            continue; // out of range on the way: Power asks MPFR
        }
        mpfr_set_d(x.Get(), base, MPFR_RNDN);
        mpfr_pow_si(exact.Get(), x.Get(), n, MPFR_RNDN);
        overruns.Check(RelativeError(approximation->value, exact.Get()),
                       approximation->relativeError,
                       [&] { return Hex(base) + " ^ " + std::to_string(n); });
    }
    EXPECT_EQ(overruns.Count(), 0) << overruns.Report();
}

TEST(PowerBounds, TableEntriesStayWithinTheirClaimedBound) {
    SKIP_WHERE_NOTHING_IS_DECIDED();
    std::mt19937_64 random(256);
    const std::vector<double> bases = TableBases(random, Samples(12));
    const std::vector<PowerTables> tables = TablesFor(bases);
    Overruns overruns;
    for (double base : bases) {
        const WholePowers& powers = TableOf(tables, base);
        const ExactWholePowers exact(base);
        for (int n = WholePowers::kLowest; n < WholePowers::kLowest + WholePowers::kCount; ++n) {
            overruns.Check(
                RelativeError(ToDoubleDouble(powers.approximation[WholePowers::IndexOf(n)]),
                              exact.Of(n)),
                WholePowers::ErrorOf(n), [&] { return Hex(base) + " ^ " + std::to_string(n); });
        }
    }
    EXPECT_EQ(overruns.Count(), 0) << overruns.Report();
}

// ApproximatePower for the exponents drawn by exponentFor, count in all,
// spread over bases.
template <class ExponentFor>
void CheckPowers(int count, ExponentFor&& exponentFor, bool fractions) {
    std::mt19937_64 random(95);
    const std::vector<double> bases = TableBases(random, 64);
    const std::vector<PowerTables> tables = TablesFor(bases);
    Overruns overruns;
    Exact exact;
    const int perBase = count / static_cast<int>(bases.size());
    for (double base : bases) {
        const WholePowers& powers = TableOf(tables, base);
        const ExactPowers exactPowers(base);
        for (int i = 0; i < perBase; ++i) {
            const double exponent = exponentFor(random, std::log(base), i);
            const auto approximation = ApproximatePower(powers, exponent);
            if (fractions) {
                ASSERT_TRUE(approximation) << Hex(base) << " ^ " << Hex(exponent);
                ASSERT_LE(approximation->relativeError, kFractionPowerError)
                    << Hex(base) << " ^ " << Hex(exponent);
            }
            if (!approximation) {
                continue; // near the ends of the double range: Power asks MPFR
            }
            exactPowers.Of(exponent, exact.Get());
            overruns.Check(RelativeError(approximation->value, exact.Get()),
                           approximation->relativeError,
                           [&] { return Hex(base) + " ^ " + Hex(exponent); });
        }
    }
    EXPECT_EQ(overruns.Count(), 0) << overruns.Report();
}

// A reduced argument r = x - k ln2 at its largest, |r| = ln2 / 2, and the
// exponent that gives it.
double AtLargestReduction(std::mt19937_64& random, double logBase, double largestX) {
    const int most = std::max(static_cast<int>(largestX / std::log(2.0) - 0.5), 0);
    const int k = std::uniform_int_distribution<int>(-most, most)(random);
    const double x = (k + (k < 0 ? -0.5 : 0.5)) * std::log(2.0);
    return std::nextafter(x / logBase,
                          std::bernoulli_distribution()(random) ? INFINITY : -INFINITY);
}

// The fractions of a level that a sequence raises its base to: |exponent|
// < 1 at every scale, next to ±1, and where the reduction is largest.
TEST(PowerBounds, FractionPowersStayWithinTheirClaimedBound) {
    SKIP_WHERE_NOTHING_IS_DECIDED();
    CheckPowers(
        Samples(20),
        [](std::mt19937_64& random, double logBase, int i) {
            std::bernoulli_distribution coin;
            switch (i % 8) {
            case 0:
                return coin(random) ? std::nextafter(1.0, 0.0) : std::nextafter(-1.0, 0.0);
            case 1: {
                const double exponent = AtLargestReduction(random, logBase, std::fabs(logBase));
                return std::fabs(exponent) < 1.0 ? exponent : 0.5;
            }
            case 2:
                return RandomDouble(random, -std::uniform_int_distribution<int>(1, 60)(random),
                                    coin(random));
            default:
                return std::uniform_real_distribution<double>(-1.0, 1.0)(random);
            }
        },
        true);
}

// Every exponent whose power stays within e^±600: the argument's own error
// grows with it.
TEST(PowerBounds, PowersStayWithinTheirClaimedBoundOverTheWholeRange) {
    SKIP_WHERE_NOTHING_IS_DECIDED();
    constexpr double kLargestX = 600.0;
    CheckPowers(
        Samples(19),
        [](std::mt19937_64& random, double logBase, int i) {
            const double largest = kLargestX / std::fabs(logBase);
            switch (i % 8) {
            case 0:
                return std::nextafter(i % 16 == 0 ? largest : -largest, 0.0);
            case 1:
                return AtLargestReduction(random, logBase, kLargestX);
            default:
                return std::uniform_real_distribution<double>(-largest, largest)(random);
            }
        },
        false);
}

// A copy of powers whose entries are off by nearly as much as their claimed
// bound, all one way (sign +1 or -1): the sequence's budget must cover what
// the table's bound allows, not only the table's real error.
WholePowers Perturbed(const WholePowers& powers, const ExactWholePowers& exact, int sign) {
    WholePowers perturbed = powers;
    Exact value, scratch;
    for (int n = WholePowers::kLowest; n < WholePowers::kLowest + WholePowers::kCount; ++n) {
        // Less the rounding to a double-double, so that the entry stays
        // within its bound.
        const double error = std::fmax(WholePowers::ErrorOf(n) - 0x1p-104, 0.0);
        mpfr_mul_d(value.Get(), exact.Of(n), sign * error, MPFR_RNDN);
        mpfr_add(value.Get(), value.Get(), exact.Of(n), MPFR_RNDN);
        const double hi = mpfr_get_d(value.Get(), MPFR_RNDN);
        mpfr_sub_d(scratch.Get(), value.Get(), hi, MPFR_RNDN);
        perturbed.approximation[WholePowers::IndexOf(n)] =
            Split(DoubleDouble{hi, mpfr_get_d(scratch.Get(), MPFR_RNDN)});
    }
    return perturbed;
}

TEST(PowerBounds, SequenceProductsStayWithinTheirErrorBudget) {
    SKIP_WHERE_NOTHING_IS_DECIDED();
    std::mt19937_64 random(93);
    const std::vector<double> bases = TableBases(random, 16);
    const std::vector<PowerTables> tables = TablesFor(bases);
    const int fractionsPerBase = Samples(20) / WholePowers::kCount / static_cast<int>(bases.size());
    Overruns overruns;
    Exact fractionPower, exact;
    for (double base : bases) {
        const WholePowers& powers = TableOf(tables, base);
        const ExactWholePowers exactWhole(base);
        const ExactPowers exactPowers(base);
        const WholePowers over = Perturbed(powers, exactWhole, 1);
        const WholePowers under = Perturbed(powers, exactWhole, -1);
        for (int i = 0; i < fractionsPerBase; ++i) {
            // Fractions with a whole part to spare, so that whole + fraction is
            // exact for every whole in the table: a loop's start, such as
            // 10.5, shared by all its levels.
            const double fraction =
                std::ldexp(std::uniform_int_distribution<std::int64_t>(
                               -(std::int64_t{1} << 44) + 1, (std::int64_t{1} << 44) - 1)(random),
                           -44);
            exactPowers.Of(fraction, fractionPower.Get());
            const WholePowers* perturbed = i % 4 == 1 ? &over : i % 4 == 3 ? &under : nullptr;
            PowerSequence sequence = perturbed ? PowerSequence(*perturbed) : PowerSequence(powers);
            for (int n = WholePowers::kLowest + 1; n < WholePowers::kLowest + WholePowers::kCount;
                 ++n) {
                const double exponent = n + fraction;
                const auto product = sequence.Approximate(exponent);
                ASSERT_TRUE(product) << Hex(base) << " ^ " << Hex(exponent);
                mpfr_mul(exact.Get(), fractionPower.Get(), exactWhole.Of(n), MPFR_RNDN);
                overruns.Check(RelativeError(product->value, exact.Get()), product->relativeError,
                               [&] {
                                   return Hex(base) + " ^ " + Hex(exponent) +
                                          (perturbed == &over    ? " (table over)"
                                           : perturbed == &under ? " (table under)"
                                                                 : "");
                               });
            }
        }
        // Between -0.5 and 0, every bit of the exponent: there the exponent
        // itself is the fraction, times base^0.
        PowerSequence sequence(powers);
        for (int i = 0; i < fractionsPerBase; ++i) {
            const double exponent =
                -std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random),
                            -std::uniform_int_distribution<int>(1, 60)(random));
            const auto product = sequence.Approximate(exponent);
            ASSERT_TRUE(product) << Hex(base) << " ^ " << Hex(exponent);
            exactPowers.Of(exponent, exact.Get());
            overruns.Check(RelativeError(product->value, exact.Get()), product->relativeError,
                           [&] { return Hex(base) + " ^ " + Hex(exponent); });
        }
    }
    EXPECT_EQ(overruns.Count(), 0) << overruns.Report();
}

} // namespace
} // namespace tallyvane
