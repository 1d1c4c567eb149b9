/*
 * Pairs the captions that carry the program's title or the download address with the object names
 * of the controls that show them.
 */
#include "abouttext.h"

#include "calculator/version.h"
#include "links.h"

namespace tallyvane {

std::vector<AboutText> AboutTexts() {
    const auto title = QString::fromUtf8(kProductTitle.data(), kProductTitle.size());
    return {
        {"Frame1", QStringLiteral("About ") + title},
        {"Label1", title + QStringLiteral(" is based on formulas by: ")},
        {"LinkDownload", DownloadPage().toString(), true},
    };
}

} // namespace tallyvane
