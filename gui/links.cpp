#include "links.h"

#include "linksettings.h"

#include <QDesktopServices>
#include <QString>

namespace tallyvane {

QUrl CharacterPage(const QString& name) {
    QString address = QString::fromUtf8(kGameSite);
    address += QStringLiteral("community/?subtopic=character&name=");
    address += QString(name).replace(QLatin1Char(' '), QLatin1Char('+'));
    return QUrl(address, QUrl::StrictMode);
}

QUrl DownloadPage() {
    return QUrl(QString::fromUtf8(kDownloadAddress), QUrl::StrictMode);
}

void OpenLink(QWidget* owner, const QUrl& address) {
    // The owner only matters to shells that parent their own dialogs to it;
    // Qt's desktop services need none.
    Q_UNUSED(owner);
    QDesktopServices::openUrl(address);
}

} // namespace tallyvane
