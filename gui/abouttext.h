#pragma once

#include <QString>
#include <vector>

namespace tallyvane {

// A text of the About window that its form leaves to the program.
struct AboutText {
    const char* control;
    QString text;
    bool bold = false;
};

// The texts that name the program, and the download link's caption: the
// address itself, in bold. The window shows them; the layout makes room.
std::vector<AboutText> AboutTexts();

} // namespace tallyvane
