#include "aboutform.h"

#include "links.h"
#include "twips.h"
#include "ui_aboutform.h"
#include "windowfonts.h"
#include "windowresources.h"

#include <QIcon>

namespace tallyvane {

Aboutform::Aboutform(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Aboutform>()) {
    LoadWindowResources();
    m_ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/tallyvane.svg")));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    move(Twips(10740), Twips(3030));
    setFixedSize(Twips(3375), Twips(4590));
    ApplyWindowFonts(this);

    m_ui->LinkDownload->setText(DownloadPage().toString());
    QFont bold = m_ui->LinkDownload->font();
    bold.setBold(true);
    m_ui->LinkDownload->setFont(bold);

    const std::pair<LinkLabel*, QUrl> links[] = {
        {m_ui->LinkBrukan, CharacterPage(QStringLiteral("Brukan Ashmantle"))},
        {m_ui->LinkQuorrel, CharacterPage(QStringLiteral("Quorrel"))},
        {m_ui->LinkTamblin1, CharacterPage(QStringLiteral("Tamblin"))},
        {m_ui->LinkDownload, DownloadPage()},
        {m_ui->LinkSevira, CharacterPage(QStringLiteral("Sevira"))},
        {m_ui->LinkTamblin2, CharacterPage(QStringLiteral("Tamblin"))},
    };
    for (const auto& [link, address] : links) {
        link->setToolTip(address.toString());
        link->setAccessibleDescription(tr("Opens %1").arg(address.toString()));
        connect(link, &LinkLabel::activated, this,
                [this, address = address] { OpenLink(this, address); });
    }
}

Aboutform::~Aboutform() = default;

} // namespace tallyvane
