#pragma once

#include "enumarray.h"
#include "request.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyvane {

// The most levels one range's plan lists; a longer range is refused as a
// whole rather than listed in part.
inline constexpr std::size_t kMostPlannedLevels = 10000;

// Which time a range's plan gives for its running total.
enum class PlanTime {
    Seconds,       // to regenerate the mana, or to train the tries
    MinMaxSeconds, // the shortest and the longest training
    None,          // experience takes no time of its own
};

// How a range's plan is shown: its title, what its amount counts, and its
// time.
struct PlanColumns {
    Range range;
    std::string_view title;
    std::string_view amount;
    PlanTime time;
};

// clang-format off
inline constexpr EnumArray<Range, PlanColumns, kRangeCount> kPlanColumns = {{{
    {Range::Magic, "Magic level", "Mana", PlanTime::Seconds},
    {Range::Fist, "Fist fighting", "Tries", PlanTime::Seconds},
    {Range::Sword, "Sword, club and axe fighting", "Tries", PlanTime::Seconds},
    {Range::Shielding, "Shielding", "Tries", PlanTime::Seconds},
    {Range::Distance, "Distance fighting", "Tries", PlanTime::MinMaxSeconds},
    {Range::Level, "Experience", "Experience", PlanTime::None},
}}};
// clang-format on
static_assert(InEnumOrder(kPlanColumns, &PlanColumns::range));

// One counted level of a range: the level (the loop's counter, so 10.5,
// 11.5, ... from a start of 10.5), what it costs (the start level less the
// share already done), the running total from the start through it, and
// the time for that total, each as Calculate rounds it. The row of level k
// holds Calculate's figures for the same range ending at k + 1, wherever
// Calculate gives them; totals are kept in 64 bits, so that the plan goes
// on exactly where Calculate's 32 bits end.
struct PlanRow {
    Range range;
    double level;
    std::int64_t amount;
    std::int64_t total;
    std::optional<std::int64_t> seconds;                // PlanTime::Seconds
    std::optional<std::int64_t> minSeconds, maxSeconds; // PlanTime::MinMaxSeconds
};

// The first range, in Range's order, with more than kMostPlannedLevels
// counted levels; none when every range can be planned. A text that is not
// a number counts no levels: Calculate tells of it.
std::optional<Range> TooLongToPlan(const CalculationRequest& request);

// Every counted level of every range, range by range in Range's order. A
// request that Calculate refuses with a limit warning, or whose limits it
// cannot check, has none. Each range is planned on its own: one whose texts
// are not numbers, or that is too long to plan, has no rows, and one whose
// figures leave 64 bits ends before the first level they cannot be worked
// out for; Calculate then gives the general error, as such a range
// overflows its 32 bits sooner.
std::vector<PlanRow> PlanLevels(const CalculationRequest& request);

} // namespace tallyvane
