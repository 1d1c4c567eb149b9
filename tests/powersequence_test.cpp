#include "calculator/power/power.h"
#include "calculator/power/powerapproximation.h"
#include "calculator/power/powersequence.h"
#include "calculator/profiles.h"
#include "referencepower.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

const PowerTables& Tables() {
    static const PowerTables tables(GrowthFactors());
    return tables;
}

// The exponents a loop hands the sequence: a counter from the start that
// grows by 1 (rounding on the way, as a real counter does), less the
// loop's offset (10 for skills, 0 for magic).
std::vector<double> LoopExponents(double start, double offset) {
    std::vector<double> exponents;
    for (double counter = start; counter <= 170.0; counter += 1.0) {
        exponents.push_back(counter - offset);
    }
    return exponents;
}

// Every level a loop can reach: from below the lowest level that still
// costs anything (about -48 for a 1.1 multiplier) to past every limit, and
// past the level at which a caster's mana overflows 32 bits.
TEST(PowerSequence, GivesTheCorrectlyRoundedPowerAtEveryReachableLevel) {
    const std::vector<double> fractions = {0.0, 0.5, 0.25, 0.1, -0.5};
    for (double base : GrowthFactors()) {
        for (double offset : {0.0, 10.0}) {
            for (double fraction : fractions) {
                for (double first : {-60.0, 0.0, 10.0}) {
                    const double start = Opaque(first + fraction);
                    PowerSequence sequence(Tables(), Opaque(base));
                    for (double exponent : LoopExponents(start, offset)) {
                        ASSERT_EQ(sequence.Next(exponent), ReferencePower(base, exponent))
                            << base << " ^ " << exponent << " from " << start;
                    }
                }
            }
        }
    }
}

// Between -1 and 0 a fraction taken as exponent - floor(exponent) = 1 +
// exponent loses the exponent's lowest bits whenever it has bits below
// 2^-53: a loop from such a start gets its first level from there. Full
// 53-bit significands: half of them below -0.5, the others at every scale
// from there down to 2^-60, where that happens.
TEST(PowerSequence, AgreesWithPowerForEveryExponentBetweenMinusOneAndZero) {
    std::mt19937_64 random(141);
    std::uniform_int_distribution<std::uint64_t> significand(0, (std::uint64_t{1} << 52) - 1);
    std::uniform_int_distribution<int> scale(-60, -1);
    for (double base : GrowthFactors()) {
        PowerSequence sequence(Tables(), Opaque(base));
        for (int i = 0; i < 2000; ++i) {
            const double unit = 1.0 + std::ldexp(static_cast<double>(significand(random)), -52);
            const double exponent = -std::ldexp(unit, i % 2 == 0 ? -1 : scale(random));
            ASSERT_EQ(sequence.Next(exponent), Power(base, exponent)) << base << " ^ " << exponent;
            // The next level of a loop from there.
            ASSERT_EQ(sequence.Next(exponent + 1.0), Power(base, exponent + 1.0))
                << base << " ^ " << exponent << " + 1";
        }
    }
}

TEST(PowerSequence, FallsBackOnExactArithmeticWhenTheTestCannotDecide) {
    for (double base : GrowthFactors()) {
        PowerSequence sequence(Tables(), Opaque(base));
        sequence.AssumeExtraError(1.0); // every rounding test fails
        for (double exponent : LoopExponents(Opaque(-20.5), 10.0)) {
            ASSERT_EQ(sequence.Next(exponent), ReferencePower(base, exponent))
                << base << " ^ " << exponent;
        }
    }
    // Exact midpoints between two doubles, which no approximation decides:
    // 3^34 and 1.5^34 need 54 bits.
    for (double base : {3.0, 1.5}) {
        PowerSequence sequence(Tables(), Opaque(base));
        EXPECT_EQ(sequence.Next(Opaque(34)), ReferencePower(base, 34)) << base;
    }
}

TEST(PowerSequence, TakesAnyBaseAndExponent) {
    const std::vector<std::pair<double, double>> cases = {
        {2.5, 3.5}, {1.1, 1e6}, {1.1, -1e6}, {3.0, 1e15}, {1.8, -700.25}, {1.4, 200.5},
    };
    for (const auto& [base, exponent] : cases) {
        PowerSequence sequence(Tables(), Opaque(base));
        EXPECT_EQ(sequence.Next(Opaque(exponent)), ReferencePower(base, exponent))
            << base << " ^ " << exponent;
    }
}

TEST(IsNearest, DecidesOnlyWhatTheErrorBoundAllows) {
    const double ulp = 0x1p-52;
    struct Case {
        DoubleDouble y;
        double relativeError;
        bool nearest;
    };
    const std::vector<Case> cases = {
        {{1.5, 0.0}, 0x1p-90, true},
        {{1.5, 0.25 * ulp}, 0x1p-90, true},
        // On a midpoint, or within the error of one.
        {{1.5, 0.5 * ulp}, 0x1p-90, false},
        {{1.5, 0.5 * ulp - 0x1p-130}, 0x1p-90, false},
        {{1.5, -0.5 * ulp + 0x1p-150}, 0x1p-90, false},
        {{1.5, 0.5 * ulp - 0x1p-90}, 0x1p-130, true},
        // Below a power of two the neighbour is half as far: the midpoint
        // under 2 is 0.5 ulp of 1.5 away, the one above it 1 ulp.
        {{2.0, -0.6 * ulp}, 0x1p-90, false},
        {{2.0, -0.4 * ulp}, 0x1p-90, true},
        {{2.0, 0.9 * ulp}, 0x1p-90, true},
        // A bound too loose decides nothing, even for an exact-looking value.
        {{1.5, 0.0}, 0x1p-50, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNearest(c.y, c.relativeError), c.nearest && kDoubleDoubleHolds)
            << c.y.hi << " + " << c.y.lo << " within " << c.relativeError;
    }
}

} // namespace
} // namespace tallyvane
