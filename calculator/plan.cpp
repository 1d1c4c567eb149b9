#include "plan.h"

#include "calculationerror.h"
#include "checkedarithmetic.h"
#include "conversions.h"
#include "growthtables.h"
#include "limits.h"
#include "power/doublerounding.h"
#include "power/powersequence.h"
#include "profiles.h"
#include "share.h"

#include <cmath>
#include <variant>

namespace tallyvane {
namespace {

// The range's counted levels as Calculate's loop counts them: from the
// start while the counter is not above the end less one, the counter a
// double growing by 1. None when a text is not a number; more than
// kMostPlannedLevels stops the count there.
struct Counted {
    double start = 0.0;
    double last = 0.0; // the loop's end: the end level less one
    std::size_t levels = 0;
};

Counted CountLevels(const CalculationRequest& request, Range range) {
    Counted counted;
    try {
        counted.start = ParseNumber(request.ranges[range].start);
        counted.last = ParseNumber(request.ranges[range].end) - 1.0;
    } catch (const CalculationError&) {
        return {};
    }
    // The plain loop, with no jump over quiet levels: within the levels a
    // plan may list, it lands where Calculate's loop does. A counter too
    // large to grow by 1 stays where it is and is stopped by the count.
    for (double level = counted.start;
         level <= counted.last && counted.levels <= kMostPlannedLevels; level += 1.0) {
        ++counted.levels;
    }
    return counted;
}

// The experience of a level in 64 bits: exact for a whole level, which is
// Calculate's figure wherever its 32 bits hold one, and for a fractional
// level the polynomial as Calculate works it out, rounded to 64 bits.
std::int64_t Experience(double level) {
    if (level == std::floor(level) && std::fabs(level) < 0x1p62) {
        if (const auto experience = ExactExperience(static_cast<std::int64_t>(level))) {
            return *experience;
        }
        throw CalculationError("64-bit overflow");
    }
    return RoundToInteger64(ExperienceBeforeRounding(level));
}

// What one level of the range costs, as Calculate works it out level by
// level (for experience, the difference between the level and the next,
// which Calculate's one subtraction adds up to).
class LevelAmount {
public:
    LevelAmount(Range range, const VocationProfile& profile)
        : m_range(range), m_kind(SkillOf(range)), m_profile(profile),
          m_powers(GrowthTables(), BaseOf(range, profile)) {}

    std::int64_t Of(double level) {
        switch (m_range) {
        case Range::Magic:
            return IsQuiet(level, 0.0, [&] { return QuietManaThrough(m_profile); })
                       ? 0
                       : ManaFromPower64(m_powers.Next(level));
        case Range::Level:
            return Experience(level + 1.0) - Experience(level);
        default:
            return IsQuiet(level, 10.0, [&] { return QuietTriesThrough(m_kind, m_profile); })
                       ? 0
                       : TriesFromPower64(m_kind, m_powers.Next(level - 10.0));
        }
    }

private:
    // Whether the level costs nothing, as Calculate's loop skips such
    // levels: the amount rounds to 0 up to the level quietThrough finds, so
    // far below the start of a skill no power need be worked out. offset is
    // the level whose power is 1.
    template <typename Quiet>
    bool IsQuiet(double level, double offset, Quiet&& quietThrough) {
        if (level > offset - 1.0) {
            return false; // a level this high always costs something
        }
        if (!m_quietThrough) {
            m_quietThrough = quietThrough();
        }
        return level <= *m_quietThrough;
    }

    static double BaseOf(Range range, const VocationProfile& profile) {
        switch (range) {
        case Range::Magic:
            return profile.magicBase;
        case Range::Level:
            return 1.0; // no powers
        default:
            return profile.MultiplierFor(SkillOf(range));
        }
    }

    Range m_range;
    SkillKind m_kind;
    const VocationProfile& m_profile;
    PowerSequence m_powers;
    std::optional<double> m_quietThrough;
};

// The time for a running total, as Calculate rounds it: the whole seconds
// of regeneration or training, which are exact products of whole numbers,
// and for distance fighting the product by each factor rounded to a whole
// second.
void SetTime(PlanRow& row, const VocationProfile& profile) {
    switch (kPlanColumns[row.range].time) {
    case PlanTime::Seconds:
        row.seconds = row.range == Range::Magic
                          ? CheckedMultiply(std::int64_t{profile.regenerationSeconds}, row.total)
                          : CheckedMultiply(static_cast<std::int64_t>(kSecondsPerTry), row.total);
        break;
    case PlanTime::MinMaxSeconds: {
        const auto tries = static_cast<double>(row.total);
        row.minSeconds = RoundToInteger64(tries * kDistanceMinimumFactor);
        row.maxSeconds = RoundToInteger64(kDistanceMaximumFactor * tries);
        break;
    }
    case PlanTime::None:
        break;
    }
}

void PlanRange(const CalculationRequest& request, Range range, const VocationProfile& profile,
               std::vector<PlanRow>& rows) {
    const Counted counted = CountLevels(request, range);
    if (counted.levels == 0 || counted.levels > kMostPlannedLevels) {
        return;
    }
    const std::int32_t share = request.ranges[range].share;
    LevelAmount amounts(range, profile);
    std::int64_t total = 0;
    try {
        double level = counted.start;
        for (std::size_t i = 0; i < counted.levels; ++i, level += 1.0) {
            PlanRow row{range, level, amounts.Of(level), 0, {}, {}, {}};
            if (i == 0 && share != 0) {
                row.amount = LeftAfterShare(row.amount, share);
            }
            total = CheckedAdd(total, row.amount);
            row.total = total;
            SetTime(row, profile);
            rows.push_back(row);
        }
    } catch (const CalculationError&) {
        // The range ends before the first level it cannot be worked out for.
    }
}

} // namespace

std::optional<Range> TooLongToPlan(const CalculationRequest& request) {
    for (const auto& range : kRanges) {
        if (CountLevels(request, range.range).levels > kMostPlannedLevels) {
            return range.range;
        }
    }
    return std::nullopt;
}

std::vector<PlanRow> PlanLevels(const CalculationRequest& request) {
    const DoubleRounding rounding; // on x87, as every other processor rounds
    VocationProfile profile;
    try {
        auto checked = CheckLimits(request);
        if (std::holds_alternative<MessageSpec>(checked)) {
            return {};
        }
        profile = std::get<VocationProfile>(checked);
    } catch (const CalculationError&) {
        return {};
    }
    std::vector<PlanRow> rows;
    for (const auto& range : kRanges) {
        PlanRange(request, range.range, profile, rows);
    }
    return rows;
}

} // namespace tallyvane
