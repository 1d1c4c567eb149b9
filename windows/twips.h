#pragma once

namespace tallyvane {

// The windows were laid out in twips; 15 of them are one device-independent
// pixel, which Qt's high-DPI scaling then maps to the screen.
constexpr int Twips(int twips) {
    return twips / 15;
}

} // namespace tallyvane
