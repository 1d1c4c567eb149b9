#pragma once

#include "powersequence.h"

#include <array>
#include <cstddef>
#include <optional>

namespace tallyvane {

// One PowerSequence per growth factor of a profile, shared by every loop
// over that factor: rows that start at the same fraction of a level (all
// from 10.5, say) then work out the power of that fraction only once.
class GrowthPowers {
public:
    PowerSequence& For(double base) {
        std::size_t i = 0;
        while (i < m_sequences.size() && m_sequences[i] && m_sequences[i]->Base() != base) {
            ++i;
        }
        if (i == m_sequences.size()) {
            i = 0; // more factors than any profile has: start one afresh
        }
        if (!m_sequences[i] || m_sequences[i]->Base() != base) {
            m_sequences[i].emplace(base);
        }
        return *m_sequences[i];
    }

private:
    // A profile has a magic base and four multipliers.
    std::array<std::optional<PowerSequence>, 5> m_sequences;
};

} // namespace tallyvane
