#pragma once

#include "powersequence.h"

#include <array>
#include <cstddef>
#include <optional>

namespace tallyvane {

// One PowerSequence per base for the loops of one calculation, so that
// loops over the same base share it: rows that start at the same fraction
// of a level (all from 10.5, say) then work out the power of that fraction
// only once.
class GrowthPowers {
public:
    explicit GrowthPowers(const PowerTables& tables) : m_tables(tables) {}

    PowerSequence& For(double base) {
        std::size_t i = 0;
        while (i < m_sequences.size() && m_sequences[i] && m_sequences[i]->Base() != base) {
            ++i;
        }
        if (i == m_sequences.size()) {
            i = 0; // more bases than slots: start one afresh
        }
        if (!m_sequences[i] || m_sequences[i]->Base() != base) {
            m_sequences[i].emplace(m_tables, base);
        }
        return *m_sequences[i];
    }

private:
    const PowerTables& m_tables;
    // Enough for the bases of one calculation; a further base takes over a
    // slot, which costs only its fraction being worked out again.
    std::array<std::optional<PowerSequence>, 5> m_sequences;
};

} // namespace tallyvane
