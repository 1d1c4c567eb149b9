/*
 * Writes plan rows as a JSON array onto the end of the caller's string, and words the refusal of a
 * range too long to plan. AppendNumber brings its own leading comma, so each row opens with
 * members written by hand before it is used.
 */
#include "planjson.h"

#include "calculator/leveltext.h"
#include "jsonstring.h"

#include <charconv>
#include <cstdint>

namespace tallyvane {
namespace {

using namespace std::string_view_literals;

void AppendNumber(std::string& json, std::string_view key, std::int64_t value) {
    json += ",\""sv;
    json += key;
    json += "\":"sv;
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room.
    char digits[24];
    json.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace

void AppendPlanJson(std::string& json, std::span<const PlanRow> rows) {
    json += '[';
    for (const PlanRow& row : rows) {
        // Compares addresses rather than contents, so a later row equal to the first still gets
        // its comma.
        if (&row != rows.data()) {
            json += ',';
        }
        json += "{\"range\":"sv;
        AppendJsonString(json, kRanges[row.range].option);
        json += ",\"level\":"sv;
        json += LevelText(row.level);
        AppendNumber(json, "amount", row.amount);
        AppendNumber(json, "total", row.total);
        if (row.seconds) {
            AppendNumber(json, "seconds", *row.seconds);
        }
        if (row.minSeconds) {
            AppendNumber(json, "minSeconds", *row.minSeconds);
        }
        if (row.maxSeconds) {
            AppendNumber(json, "maxSeconds", *row.maxSeconds);
        }
        json += '}';
    }
    json += ']';
}

RequestError PlanTooLong(Range range, std::string_view prefix) {
    const std::string_view option = kRanges[range].option;
    return {std::string(prefix) + std::string(option) + " has more than " +
                std::to_string(kMostPlannedLevels) + " levels, more than a plan lists",
            std::string(option), RequestError::kPlanTooLongCode};
}

} // namespace tallyvane
