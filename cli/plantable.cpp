#include "plantable.h"

#include "calculator/conversions.h"
#include "calculator/leveltext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

// The column headings of a range's table.
std::vector<std::string> Headings(const PlanColumns& columns) {
    std::vector<std::string> headings = {"Level", std::string(columns.amount), "Total"};
    switch (columns.time) {
    case PlanTime::Seconds:
        headings.emplace_back("Time");
        break;
    case PlanTime::MinMaxSeconds:
        headings.emplace_back("Minimum");
        headings.emplace_back("Maximum");
        break;
    case PlanTime::None:
        break;
    }
    return headings;
}

std::vector<std::string> Cells(const PlanRow& row) {
    std::vector<std::string> cells = {LevelText(row.level), std::to_string(row.amount),
                                      std::to_string(row.total)};
    for (const auto& seconds : {row.seconds, row.minSeconds, row.maxSeconds}) {
        if (seconds) {
            cells.push_back(FormatDuration(*seconds));
        }
    }
    return cells;
}

void PrintTable(const PlanColumns& columns, std::span<const PlanRow> rows, std::ostream& out) {
    std::vector<std::vector<std::string>> lines = {Headings(columns)};
    for (const PlanRow& row : rows) {
        lines.push_back(Cells(row));
    }
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines) {
        for (std::size_t i = 0; i < line.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], line[i].size());
        }
    }
    out << '\n' << columns.title << '\n';
    std::string text;
    for (const auto& line : lines) {
        text.clear();
        for (std::size_t i = 0; i < line.size() && i < widths.size(); ++i) {
            text.append(i == 0 ? 0 : 2, ' ');
            text.append(widths[i] - line[i].size(), ' ');
            text += line[i];
        }
        out << text << '\n';
    }
}

} // namespace

void PrintPlan(std::span<const PlanRow> rows, std::ostream& out) {
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin;
        while (end < rows.size() && rows[end].range == rows[begin].range) {
            ++end;
        }
        PrintTable(kPlanColumns[rows[begin].range], rows.subspan(begin, end - begin), out);
        begin = end;
    }
}

} // namespace tallyvane
