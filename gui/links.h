#pragma once

#include <QUrl>

class QString;
class QWidget;

namespace tallyvane {

// A game character's page on the game's website; spaces in the name are
// written as "+".
QUrl CharacterPage(const QString& name);

// The official download page.
QUrl DownloadPage();

// Asks the desktop to open the address in the user's browser. Whether it
// could is not reported: the user sees the browser open, or nothing.
void OpenLink(QWidget* owner, const QUrl& address);

} // namespace tallyvane
