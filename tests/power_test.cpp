/*
 * Checks Power for exact equality, with no tolerance: against written-out constants for hard
 * cases, and against the 400-bit ReferencePower for thousands of seeded random bases and
 * exponents. The seeds are fixed, so the generator yields the same numbers on each run, and a
 * failed comparison there prints its base and exponent.
 */
#include "calculator/power/power.h"
#include "referencepower.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace tallyvane {
namespace {

TEST(Power, AvoidsTheCLibraryMisroundings) {
    EXPECT_EQ(Power(Opaque(1.5), Opaque(34)), 970739.73736647563);
    // 3^34 is 16677181699666569, an odd number above 2^53, where doubles lie 2 apart. It falls
    // midway between the doubles ending in 568 and 570, and the tie goes to the even significand,
    // 568.
    EXPECT_EQ(Power(Opaque(3), Opaque(34)), 16677181699666568.0);
    EXPECT_EQ(Power(Opaque(1.1), Opaque(2)), 1.2100000000000002);
}

TEST(Power, IsCorrectlyRoundedForTheGameFactors) {
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> fractional(-200.0, 200.0);
    std::uniform_int_distribution<int> whole(-300, 300);
    for (double base : {3.0, 1.4, 1.1, 1.2, 1.5, 1.8, 2.0}) {
        for (int i = 0; i < 3000; ++i) {
            const double exponent = i % 2 == 0 ? fractional(random) : whole(random);
            ASSERT_EQ(Power(base, exponent), ReferencePower(base, exponent))
                << base << " ^ " << exponent;
        }
    }
}

TEST(Power, IsCorrectlyRoundedForLevelSquaresAndCubes) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> level(-1e6, 1e6);
    std::uniform_int_distribution<int> wholeLevel(-100000, 100000);
    for (int i = 0; i < 20000; ++i) {
        const double base = i % 2 == 0 ? level(random) : wholeLevel(random);
        for (double exponent : {2.0, 3.0}) {
            ASSERT_EQ(Power(base, exponent), ReferencePower(base, exponent))
                << base << " ^ " << exponent;
        }
    }
}

TEST(Power, HandlesTheEdgesOfTheDoubleRange) {
    EXPECT_EQ(Power(Opaque(1.1), Opaque(-1e15)), 0.0);
    EXPECT_EQ(Power(Opaque(1.1), Opaque(1e15)), HUGE_VAL);
    EXPECT_EQ(Power(Opaque(1e200), Opaque(2)), HUGE_VAL);
    EXPECT_EQ(Power(Opaque(-1e200), Opaque(3)), -HUGE_VAL);
    // 2^-1074 is the smallest positive double, one step above zero.
    EXPECT_EQ(Power(Opaque(2), Opaque(-1074)), 0x1p-1074);
    // Subnormal results are rounded once, straight to the subnormal grid.
    for (double exponent : {-676.0, -677.5, -660.25}) {
        EXPECT_EQ(Power(Opaque(3), Opaque(exponent)), ReferencePower(3, exponent)) << exponent;
    }
    EXPECT_EQ(Power(Opaque(0), Opaque(3)), 0.0);
    // -0.0 == 0.0 holds, so only the sign bit tells the two apart.
    EXPECT_TRUE(std::signbit(Power(Opaque(-0.0), Opaque(3))));
    EXPECT_EQ(Power(Opaque(-2), Opaque(3)), -8.0);
    EXPECT_EQ(Power(Opaque(5), Opaque(0)), 1.0);
    // NaN equals nothing, itself included, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(Power(Opaque(NAN), Opaque(2))));
}

} // namespace
} // namespace tallyvane
