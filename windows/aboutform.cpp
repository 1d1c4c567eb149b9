#include "aboutform.h"

#include "links.h"
#include "ui_aboutform.h"
#include "windowfonts.h"
#include "windowlayout.h"
#include "windowresources.h"

#include <QIcon>

namespace tallyvane {

Aboutform::Aboutform(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Aboutform>()) {
    LoadWindowResources();
    m_ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/tallyvane.svg")));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    ApplyWindowFonts(this);
    ShowDownloadAddress(*m_ui);
    ApplyWindowLayout(this, {10740, 3030}, {3375, 4590});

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

void Aboutform::ShowDownloadAddress(Ui::Aboutform& ui) {
    ui.LinkDownload->setText(DownloadPage().toString());
    QFont bold = ui.LinkDownload->font();
    bold.setBold(true);
    ui.LinkDownload->setFont(bold);
}

} // namespace tallyvane
