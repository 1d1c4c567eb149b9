#pragma once

#include "wholepowers.h"

#include <array>
#include <cstddef>
#include <span>

namespace tallyvane {

// The whole powers of the bases a caller raises most often, worked out
// once: loops over levels look them up, and the powers between them start
// from them. Read-only once made, so one set serves every thread.
class PowerTables {
public:
    // Bases outside [1/16, 16] are left out, as their powers would leave
    // the range in which the approximations' error bounds hold, and so is
    // any beyond kCapacity: those get their powers from Power alone.
    static constexpr std::size_t kCapacity = 8;
    static constexpr double kSmallestBase = 0.0625;
    static constexpr double kLargestBase = 16.0;
    explicit PowerTables(std::span<const double> bases);
    static bool Tabulates(double base) { return base >= kSmallestBase && base <= kLargestBase; }

    // The table of base, or nullptr when base is not one of them.
    const WholePowers* Of(double base) const {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_powers[i].base == base) {
                return &m_powers[i];
            }
        }
        return nullptr;
    }

private:
    // In place, not on the heap: a calculation allocates nothing it need not.
    std::array<WholePowers, kCapacity> m_powers{};
    std::size_t m_count = 0;
};

} // namespace tallyvane
