#include "calculator/calculation.h"
#include "calculator/leveltext.h"
#include "calculator/plan.h"
#include "calculator/power/rounded.h"
#include "calculator/profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gmp.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

// A request with only range set: every other range counts no level.
CalculationRequest Only(std::string vocation, bool promotionNo, Range range, std::string start,
                        std::string end, std::int32_t share = 0) {
    CalculationRequest request = InitialRequest();
    request.vocation = std::move(vocation);
    request.promotionNo = promotionNo;
    request.ranges[Range::Level] = {"1", "1"};
    request.ranges[range] = {std::move(start), std::move(end), share};
    return request;
}

// A row as the tables below write it: level, amount, total and the time's
// seconds (one, two for distance fighting, none for experience).
struct Row {
    double level;
    std::int64_t amount;
    std::int64_t total;
    std::vector<std::int64_t> seconds;

    bool operator==(const Row&) const = default;
};

Row Written(const PlanRow& row) {
    Row written{row.level, row.amount, row.total, {}};
    for (const auto& seconds : {row.seconds, row.minSeconds, row.maxSeconds}) {
        if (seconds) {
            written.seconds.push_back(*seconds);
        }
    }
    return written;
}

std::vector<Row> Rows(const CalculationRequest& request) {
    std::vector<Row> rows;
    for (const PlanRow& row : PlanLevels(request)) {
        rows.push_back(Written(row));
    }
    return rows;
}

std::string Describe(const Row& row) {
    std::string text =
        LevelText(row.level) + ": " + std::to_string(row.amount) + ", " + std::to_string(row.total);
    for (const auto seconds : row.seconds) {
        text += ", " + std::to_string(seconds);
    }
    return text;
}

void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected,
                const std::string& label) {
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i])
            << label << ": " << Describe(actual[i]) << " instead of " << Describe(expected[i]);
    }
}

struct PlanCase {
    std::string label;
    CalculationRequest request;
    std::vector<Row> rows;
};

// Figures worked out with exact rational arithmetic, apart from the code:
// each power of the growth factor's double correctly rounded, the product
// by the base tries (or 400) rounded as a double is, then to a whole try
// (a tie to even) or to the nearest multiple of 20 mana.
TEST(Plan, ListsTheKnownRowsOfEachVocation) {
    const std::vector<PlanCase> cases = {
        {"knight magic 0-5",
         Only("Knight", false, Range::Magic, "0", "5"),
         {{0, 400, 400, {4800}},
          {1, 1200, 1600, {19200}},
          {2, 3600, 5200, {62400}},
          {3, 10800, 16000, {192000}},
          {4, 32400, 48400, {580800}}}},
        // 50 * 1.1^2 is 60.50000000000001 as the correctly rounded power
        // has it, so level 12 takes 61 tries.
        {"knight fist 10-15",
         Only("Knight", false, Range::Fist, "10", "15"),
         {{10, 50, 50, {100}},
          {11, 55, 105, {210}},
          {12, 61, 166, {332}},
          {13, 67, 233, {466}},
          {14, 73, 306, {612}}}},
        {"knight distance 10-14",
         Only("Knight", false, Range::Distance, "10", "14"),
         {{10, 30, 30, {33, 58}},
          {11, 42, 72, {79, 139}},
          {12, 59, 131, {144, 253}},
          {13, 82, 213, {234, 412}}}},
        {"knight shielding 78-80",
         Only("Knight", false, Range::Shielding, "78", "80"),
         {{78, 65268, 65268, {130536}}, {79, 71795, 137063, {274126}}}},
        {"paladin magic 0-4",
         Only("Paladin", false, Range::Magic, "0", "4"),
         {{0, 400, 400, {2400}},
          {1, 560, 960, {5760}},
          {2, 780, 1740, {10440}},
          {3, 1100, 2840, {17040}}}},
        {"paladin sword 10-13",
         Only("Paladin", false, Range::Sword, "10", "13"),
         {{10, 50, 50, {100}}, {11, 60, 110, {220}}, {12, 72, 182, {364}}}},
        {"paladin distance 10-13",
         Only("Paladin", false, Range::Distance, "10", "13"),
         {{10, 30, 30, {33, 58}}, {11, 33, 63, {69, 122}}, {12, 36, 99, {109, 191}}}},
        {"sorcerer not promoted magic 0-4",
         Only("Sorcerer", true, Range::Magic, "0", "4"),
         {{0, 400, 400, {2400}},
          {1, 440, 840, {5040}},
          {2, 480, 1320, {7920}},
          {3, 540, 1860, {11160}}}},
        {"sorcerer magic 48-50",
         Only("Sorcerer", false, Range::Magic, "48", "50"),
         {{48, 38800, 38800, {155200}}, {49, 42680, 81480, {325920}}}},
        // Level 8 is 12.5 tries, which rounds to the even 12.
        {"sorcerer sword 7-10",
         Only("Sorcerer", false, Range::Sword, "7", "10"),
         {{7, 6, 6, {12}}, {8, 12, 18, {36}}, {9, 25, 43, {86}}}},
        {"sorcerer distance 32-34",
         Only("Sorcerer", false, Range::Distance, "32", "34"),
         {{32, 125829120, 125829120, {138412032, 243269632}},
          {33, 251658240, 377487360, {415236096, 729808896}}}},
        // Level 13 is 337.5 tries, which rounds to the even 338.
        {"druid shielding 12-15",
         Only("Druid", false, Range::Shielding, "12", "15"),
         {{12, 225, 225, {450}}, {13, 338, 563, {1126}}, {14, 506, 1069, {2138}}}},
        {"druid not promoted magic 0-3",
         Only("Druid", true, Range::Magic, "0", "3"),
         {{0, 400, 400, {2400}}, {1, 440, 840, {5040}}, {2, 480, 1320, {7920}}}},
        {"druid fist 33-34",
         Only("Druid", false, Range::Fist, "33", "34"),
         {{33, 37173857, 37173857, {74347714}}}},
        {"druid distance 10-12",
         Only("Druid", false, Range::Distance, "10", "12"),
         {{10, 30, 30, {33, 58}}, {11, 54, 84, {92, 162}}}},
        {"fractional start", Only("Knight", false, Range::Level, "1.5", "3"), {{1.5, 88, 88, {}}}},
        {"start not below the end", Only("Knight", false, Range::Fist, "20", "20"), {}},
        {"start above the end", Only("Knight", false, Range::Magic, "5", "2"), {}},
    };
    for (const auto& c : cases) {
        ExpectRows(Rows(c.request), c.rows, c.label);
    }
}

// Each vocation's level with an odd number of tries, so that half of it
// is not whole and rounds up, and a share too small to change a small
// level, which a large one shows.
TEST(Plan, TakesTheShareOffTheFirstLevelOnly) {
    const std::vector<PlanCase> cases = {
        {"knight fist 12-14, 0 %",
         Only("Knight", false, Range::Fist, "12", "14", 0),
         {{12, 61, 61, {122}}, {13, 67, 128, {256}}}},
        {"knight fist 12-14, 0.01 %",
         Only("Knight", false, Range::Fist, "12", "14", 1),
         {{12, 61, 61, {122}}, {13, 67, 128, {256}}}},
        {"knight fist 12-14, 50 %",
         Only("Knight", false, Range::Fist, "12", "14", 5000),
         {{12, 31, 31, {62}}, {13, 67, 98, {196}}}},
        {"knight fist 12-14, 99.99 %",
         Only("Knight", false, Range::Fist, "12", "14", 9999),
         {{12, 1, 1, {2}}, {13, 67, 68, {136}}}},
        {"knight shielding 78-80, 0.01 %",
         Only("Knight", false, Range::Shielding, "78", "80", 1),
         {{78, 65262, 65262, {130524}}, {79, 71795, 137057, {274114}}}},
        {"paladin distance 11-13, 0.01 %",
         Only("Paladin", false, Range::Distance, "11", "13", 1),
         {{11, 33, 33, {36, 64}}, {12, 36, 69, {76, 133}}}},
        {"paladin distance 11-13, 50 %",
         Only("Paladin", false, Range::Distance, "11", "13", 5000),
         {{11, 17, 17, {19, 33}}, {12, 36, 53, {58, 102}}}},
        {"paladin distance 11-13, 99.99 %",
         Only("Paladin", false, Range::Distance, "11", "13", 9999),
         {{11, 1, 1, {1, 2}}, {12, 36, 37, {41, 72}}}},
        {"sorcerer sword 9-11, 50 %",
         Only("Sorcerer", false, Range::Sword, "9", "11", 5000),
         {{9, 13, 13, {26}}, {10, 50, 63, {126}}}},
        {"sorcerer sword 9-11, 99.99 %",
         Only("Sorcerer", false, Range::Sword, "9", "11", 9999),
         {{9, 1, 1, {2}}, {10, 50, 51, {102}}}},
        {"sorcerer magic 0-2, 99.99 %",
         Only("Sorcerer", true, Range::Magic, "0", "2", 9999),
         {{0, 1, 1, {6}}, {1, 440, 441, {2646}}}},
        {"druid shielding 12-14, 50 %",
         Only("Druid", false, Range::Shielding, "12", "14", 5000),
         {{12, 113, 113, {226}}, {13, 338, 451, {902}}}},
        {"druid shielding 12-14, 99.99 %",
         Only("Druid", false, Range::Shielding, "12", "14", 9999),
         {{12, 1, 1, {2}}, {13, 338, 339, {678}}}},
        {"knight magic 3-5, 37.5 %",
         Only("Knight", false, Range::Magic, "3", "5", 3750),
         {{3, 6750, 6750, {81000}}, {4, 32400, 39150, {469800}}}},
        {"experience 507-509, 50 %",
         Only("Knight", false, Range::Level, "507", "509", 5000),
         {{507, 6388300, 6388300, {}}, {508, 12827200, 19215500, {}}}},
        {"experience 1-3, 50 %",
         Only("Knight", false, Range::Level, "1", "3", 5000),
         {{1, 50, 50, {}}, {2, 100, 150, {}}}},
    };
    for (const auto& c : cases) {
        ExpectRows(Rows(c.request), c.rows, c.label);
    }
}

// The share changes Calculate's figure as it changes the plan's total.
TEST(Plan, SharesTheFiguresOfCalculate) {
    struct Case {
        CalculationRequest request;
        Output output;
        std::int32_t value;
    };
    const std::vector<Case> cases = {
        {Only("Knight", false, Range::Fist, "12", "14", 5000), Output::FistDuration, 196},
        {Only("Knight", false, Range::Fist, "12", "14", 0), Output::FistDuration, 256},
        {Only("Paladin", false, Range::Distance, "11", "13", 9999), Output::MinDuration, 41},
        {Only("Paladin", false, Range::Distance, "11", "13", 9999), Output::MaxDuration, 72},
        {Only("Sorcerer", true, Range::Magic, "0", "2", 9999), Output::MagMana, 441},
        {Only("Sorcerer", true, Range::Magic, "0", "2", 9999), Output::MagDuration, 2646},
        {Only("Druid", false, Range::Shielding, "12", "14", 5000), Output::ShieldingDuration, 902},
        {Only("Knight", false, Range::Level, "100", "102", 5000), Output::Experience, 737700},
        {Only("Knight", false, Range::Level, "1", "2", 5000), Output::Experience, 50},
        // No level is counted, so there is nothing to take the share off.
        {Only("Knight", false, Range::Level, "2", "1", 5000), Output::Experience, -100},
        {Only("Knight", false, Range::Fist, "14", "12", 5000), Output::FistDuration, 0},
    };
    for (const auto& c : cases) {
        const auto outcome = Calculate(c.request);
        EXPECT_FALSE(outcome.message.has_value()) << kOutputs[c.output].key;
        EXPECT_EQ(outcome.result.values[c.output], c.value) << kOutputs[c.output].key;
    }
    // Past 32 bits the figure ends in the general error as before.
    const auto past = Calculate(Only("Knight", false, Range::Level, "1", "509", 5000));
    ASSERT_TRUE(past.message.has_value());
    EXPECT_EQ(past.message->code, "out-of-range");
}

// Experience past level 507 leaves Calculate's 32 bits; the plan goes on,
// exactly: E(L) = (50 L^3 - 300 L^2 + 850 L - 600) / 3.
TEST(Plan, ListsCharacterLevelsOneToTwoThousandExactly) {
    const auto rows = Rows(Only("Knight", false, Range::Level, "1", "2000"));
    ASSERT_EQ(rows.size(), 1999u);
    EXPECT_EQ(rows[0], (Row{1, 100, 100, {}}));
    EXPECT_EQ(rows[1], (Row{2, 100, 200, {}}));
    EXPECT_EQ(rows[505], (Row{506, 12726100, 2146502600, {}}));
    EXPECT_EQ(rows[506], (Row{507, 12776600, 2159279200, {}}));
    EXPECT_EQ(rows[507], (Row{508, 12827200, 2172106400, {}}));
    EXPECT_EQ(rows.back(), (Row{1999, 199500400, 132933899800, {}}));
    const auto figure = Calculate(Only("Knight", false, Range::Level, "1", "507"));
    EXPECT_EQ(figure.result.values[Output::Experience], 2146502600);
    EXPECT_TRUE(Calculate(Only("Knight", false, Range::Level, "1", "508")).message.has_value());
}

TEST(Plan, ListsNothingForALimitWarningOrALimitItCannotCheck) {
    EXPECT_TRUE(Rows(Only("Knight", false, Range::Magic, "0", "13")).empty());
    EXPECT_TRUE(Rows(Only("Sorcerer", false, Range::Fist, "10", "35")).empty());
    CalculationRequest request = Only("Knight", false, Range::Fist, "10", "12");
    request.ranges[Range::Distance].end = "abc";
    EXPECT_TRUE(Rows(request).empty());
    request.ranges[Range::Distance].end = "10";
    request.vocation = "Rogue";
    EXPECT_TRUE(Rows(request).empty());
}

TEST(Plan, PlansEachRangeOnItsOwn) {
    CalculationRequest request = Only("Knight", false, Range::Fist, "10", "12");
    // Calculate stops at the magic level's start; the plan lists the rest.
    request.ranges[Range::Magic].start = "x";
    request.ranges[Range::Level] = {"1", "3"};
    const auto rows = PlanLevels(request);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].range, Range::Fist);
    EXPECT_EQ(rows[2].range, Range::Level);
    // A sorcerer's mana per level leaves 32 bits near level 164, and 64
    // bits near level 372: the plan ends before the first level it cannot
    // work out.
    const auto magic = Rows(Only("Sorcerer", false, Range::Magic, "370", "380"));
    ASSERT_FALSE(magic.empty());
    EXPECT_LT(magic.size(), 10u);
    EXPECT_EQ(magic.front().level, 370);
}

TEST(Plan, RefusesMoreLevelsThanItLists) {
    EXPECT_EQ(TooLongToPlan(Only("Knight", false, Range::Fist, "-9988", "12")), std::nullopt);
    EXPECT_EQ(Rows(Only("Knight", false, Range::Fist, "-9988", "12")).size(), 10000u);
    EXPECT_EQ(TooLongToPlan(Only("Knight", false, Range::Fist, "-9989", "12")), Range::Fist);
    EXPECT_EQ(TooLongToPlan(Only("Knight", false, Range::Level, "-1e8", "2")), Range::Level);
    EXPECT_EQ(TooLongToPlan(Only("Knight", false, Range::Level, "1", "1e300")), Range::Level);
    // A counter that 1 no longer moves is not counted for ever.
    EXPECT_EQ(TooLongToPlan(Only("Knight", false, Range::Magic, "-1e300", "1")), Range::Magic);
    EXPECT_EQ(TooLongToPlan(Only("Knight", false, Range::Magic, "abc", "1")), std::nullopt);
    // And the plan itself lists none of such a range.
    EXPECT_TRUE(Rows(Only("Knight", false, Range::Level, "-1e8", "2")).empty());
}

// 64-bit values in and out of GMP, whose long has 32 bits on some builds.
void SetWhole(mpz_t z, std::int64_t value) {
    mpz_set_str(z, std::to_string(value).c_str(), 10);
}

std::int64_t WholeOf(const mpz_t z) {
    char* digits = mpz_get_str(nullptr, 10, z);
    const std::int64_t value = std::stoll(digits);
    void (*release)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(digits, std::strlen(digits) + 1);
    return value;
}

// An exact rational, for the reference figures below.
class Rational {
public:
    Rational() { mpq_init(m_q); }
    explicit Rational(double value) : Rational() { mpq_set_d(m_q, value); }
    Rational(const Rational& other) : Rational() { mpq_set(m_q, other.m_q); }
    Rational& operator=(const Rational& other) {
        mpq_set(m_q, other.m_q);
        return *this;
    }
    ~Rational() { mpq_clear(m_q); }

    friend Rational operator*(const Rational& a, const Rational& b) {
        Rational product;
        mpq_mul(product.m_q, a.m_q, b.m_q);
        return product;
    }
    friend Rational operator+(const Rational& a, const Rational& b) {
        Rational sum;
        mpq_add(sum.m_q, a.m_q, b.m_q);
        return sum;
    }
    friend int Compare(const Rational& a, const Rational& b) { return mpq_cmp(a.m_q, b.m_q); }

    // base ^ exponent, exactly.
    static Rational Power(double base, int exponent) {
        Rational power(base);
        mpz_pow_ui(mpq_numref(power.m_q), mpq_numref(power.m_q), std::abs(exponent));
        mpz_pow_ui(mpq_denref(power.m_q), mpq_denref(power.m_q), std::abs(exponent));
        if (exponent < 0) {
            mpq_inv(power.m_q, power.m_q);
        }
        return power;
    }

    // The nearest double, a tie to the even one, for a value >= 0.
    double NearestDouble() const {
        const double below = mpq_get_d(m_q); // truncated
        const double above = std::nextafter(below, INFINITY);
        Rational middle = Rational(below) + Rational(above);
        mpq_div_2exp(middle.m_q, middle.m_q, 1);
        const int side = Compare(*this, middle);
        if (side != 0) {
            return side < 0 ? below : above;
        }
        std::int64_t bits = 0;
        std::memcpy(&bits, &below, sizeof bits);
        return bits % 2 == 0 ? below : above;
    }

    // The nearest whole number, a tie to the even one.
    std::int64_t NearestWhole() const {
        mpz_t floor, twice, remainder;
        mpz_inits(floor, twice, remainder, nullptr);
        mpz_fdiv_qr(floor, remainder, mpq_numref(m_q), mpq_denref(m_q));
        mpz_mul_2exp(twice, remainder, 1);
        const int side = mpz_cmp(twice, mpq_denref(m_q));
        if (side > 0 || (side == 0 && mpz_odd_p(floor))) {
            mpz_add_ui(floor, floor, 1);
        }
        const std::int64_t whole = WholeOf(floor);
        mpz_clears(floor, twice, remainder, nullptr);
        return whole;
    }

    // numerator / denominator, rounded up.
    static std::int64_t Ceiling(std::int64_t numerator, std::int64_t denominator) {
        mpz_t n, d, ceiling;
        mpz_inits(n, d, ceiling, nullptr);
        SetWhole(n, numerator);
        SetWhole(d, denominator);
        mpz_cdiv_q(ceiling, n, d);
        const std::int64_t whole = WholeOf(ceiling);
        mpz_clears(n, d, ceiling, nullptr);
        return whole;
    }

private:
    mpq_t m_q;
};

// A double product as the processor rounds it.
double Product(double a, double b) {
    return (Rational(a) * Rational(b)).NearestDouble();
}

// The vocations' constants, written out here, apart from the code's table.
struct Constants {
    std::string vocation;
    bool promotionNo;
    int regeneration;
    double magicBase;
    std::array<double, 4> multiplier; // fist, sword, shielding, distance
};

std::vector<Row> ExactRows(const Constants& c, Range range, int start, int end,
                           std::int32_t share) {
    const std::array<int, 4> base = {50, 50, 100, 30};
    std::vector<Row> rows;
    std::int64_t total = 0;
    for (int level = start; level < end; ++level) {
        std::int64_t amount = 0;
        if (range == Range::Magic) {
            const double power = Rational::Power(c.magicBase, level).NearestDouble();
            const std::int64_t mana = Rational(Product(power, 400.0)).NearestWhole();
            const std::int64_t remainder = mana % 20;
            amount = mana - remainder + (remainder >= 10 ? 20 : 0);
        } else if (range == Range::Level) {
            const auto e = [](std::int64_t l) {
                return (50 * l * l * l - 300 * l * l + 850 * l - 600) / 3;
            };
            amount = e(level + 1) - e(level);
        } else {
            const int kind = static_cast<int>(range) - static_cast<int>(Range::Fist);
            const double power = Rational::Power(c.multiplier[kind], level - 10).NearestDouble();
            amount = Rational(Product(base[kind], power)).NearestWhole();
        }
        if (level == start && share != 0) {
            amount = Rational::Ceiling(amount * (10000 - share), 10000);
        }
        total += amount;
        Row row{static_cast<double>(level), amount, total, {}};
        if (range == Range::Magic) {
            row.seconds = {c.regeneration * total};
        } else if (range == Range::Distance) {
            const auto tries = static_cast<double>(total);
            row.seconds = {Rational(Product(tries, 1.1)).NearestWhole(),
                           Rational(Product(Product(29.0 / 30.0, 2.0), tries)).NearestWhole()};
        } else if (range != Range::Level) {
            row.seconds = {2 * total};
        }
        rows.push_back(row);
    }
    return rows;
}

// Every range of every vocation from far below where its levels cost
// anything up to its limit, with and without a share, against exact
// arithmetic; the sorcerer's magic level far past where 32 bits end.
TEST(Plan, AgreesWithExactArithmeticOverWholeRanges) {
    const std::vector<Constants> vocations = {
        {"Knight", false, 12, 3.0, {1.1, 1.1, 1.1, 1.4}},
        {"Paladin", true, 6, 1.4, {1.2, 1.2, 1.1, 1.1}},
        {"Sorcerer", false, 4, 1.1, {1.8, 2.0, 1.5, 2.0}},
        {"Druid", true, 6, 1.1, {1.8, 1.8, 1.5, 1.8}},
    };
    struct Span {
        Range range;
        int start;
        std::array<int, 4> end; // by vocation
    };
    const std::vector<Span> spans = {
        {Range::Magic, -30, {12, 38, 300, 120}},   {Range::Fist, -40, {150, 93, 34, 34}},
        {Range::Sword, -40, {150, 93, 34, 34}},    {Range::Shielding, -40, {150, 150, 34, 34}},
        {Range::Distance, -40, {59, 150, 34, 34}}, {Range::Level, -100, {700, 700, 700, 700}},
    };
    for (std::size_t v = 0; v < vocations.size(); ++v) {
        const Constants& c = vocations[v];
        for (const Span& span : spans) {
            for (const std::int32_t share : {0, 1, 3750, 5000, 9999}) {
                const int start = share == 0 ? span.start : span.start + 45;
                const auto request =
                    Only(c.vocation, c.promotionNo, span.range, std::to_string(start),
                         std::to_string(span.end[v]), share);
                ExpectRows(Rows(request), ExactRows(c, span.range, start, span.end[v], share),
                           c.vocation + " " + std::string(kRanges[span.range].option) + " share " +
                               std::to_string(share));
            }
        }
    }
}

// What the plan must hold, request by request: the row of level k has
// Calculate's figures for the same range ending at k + 1, wherever
// Calculate gives them.
void ExpectCalculateAgrees(const CalculationRequest& request, const PlanRow& row,
                           const std::string& label) {
    // Each sum rounded to a double, as the counter is, x87 or not.
    if (Rounded(Rounded(row.level + 1.0) - 1.0) != row.level) {
        // k + 1 is no double here (a fraction's last bit falls off as the
        // counter passes a power of two), so no request ends there.
        return;
    }
    CalculationRequest shorter = request;
    shorter.ranges[row.range].end = LevelText(row.level + 1.0);
    const CalculationResult result = Calculate(shorter).result;
    const auto expect = [&](Output output, std::int64_t value) {
        if (const auto figure = result.values[output]) {
            EXPECT_EQ(*figure, value)
                << label << " " << kOutputs[output].key << " at level " << LevelText(row.level);
        }
    };
    switch (row.range) {
    case Range::Magic:
        expect(Output::MagMana, row.total);
        expect(Output::MagDuration, *row.seconds);
        break;
    case Range::Fist:
        expect(Output::FistDuration, *row.seconds);
        break;
    case Range::Sword:
        expect(Output::SwordDuration, *row.seconds);
        break;
    case Range::Shielding:
        expect(Output::ShieldingDuration, *row.seconds);
        break;
    case Range::Distance:
        expect(Output::MinDuration, *row.minSeconds);
        expect(Output::MaxDuration, *row.maxSeconds);
        break;
    case Range::Level:
        expect(Output::Experience, row.total);
        break;
    }
}

TEST(Plan, HoldsCalculateFiguresForEveryEndOverSeededRequests) {
    std::mt19937 random(29);
    const auto below = [&](std::uint32_t bound) {
        return random() % bound;
    };
    // The highest end each vocation takes, by range; experience has none.
    const std::array<std::array<int, 5>, 4> limits = {{
        {12, 150, 150, 150, 59},
        {38, 93, 93, 150, 150},
        {99, 34, 34, 34, 34},
        {99, 34, 34, 34, 34},
    }};
    const char* const fractions[] = {"", "", "", ".5", ".25", ".1", ".75", ".999", ".0001"};
    std::size_t checked = 0;
    for (int n = 0; n < 300; ++n) {
        CalculationRequest request = InitialRequest();
        const std::uint32_t vocation = below(4);
        request.vocation = std::string(kVocations[vocation]);
        request.promotionNo = below(2) == 0;
        for (const auto& range : kRanges) {
            const bool level = range.range == Range::Level;
            const int low = level ? -60 : -20;
            const int high = level ? 600 : range.range == Range::Magic ? 60 : 150;
            const int start = low + static_cast<int>(below(static_cast<std::uint32_t>(high - low)));
            int end = start + static_cast<int>(below(level ? 80 : 40));
            if (!level) {
                end = std::min(end, limits[vocation][static_cast<std::size_t>(range.range)]);
            }
            const std::string fraction = fractions[below(std::size(fractions))];
            request.ranges[range.range] = {
                std::to_string(start) + fraction, std::to_string(end),
                fraction.empty() && below(3) == 0 ? static_cast<std::int32_t>(below(10000)) : 0};
        }
        const auto label = "request " + std::to_string(n);
        for (const PlanRow& row : PlanLevels(request)) {
            ExpectCalculateAgrees(request, row, label);
            ++checked;
        }
    }
    // Requests past the limits would list nothing and hold nothing.
    EXPECT_GT(checked, 10000u) << "the requests stopped reaching the plan";
}

} // namespace
} // namespace tallyvane
