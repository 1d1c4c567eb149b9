/*
 * Builds the credits window: the form is set up first, then given the texts that name the program,
 * and last each link label is tied to the address it opens.
 */
#include "aboutform.h"

#include "calculator/version.h"
#include "links.h"
#include "ui_aboutform.h"
#include "windowsetup.h"

namespace tallyvane {

Aboutform::Aboutform(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Aboutform>()) {
    SetUpWindow(this, *m_ui, {10740, 3030});
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    ShowTexts(*m_ui);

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
        // The lambda keeps its own copy of the address, because the array of links is gone once
        // the constructor returns. The copy is named in the capture since a structured binding
        // cannot be captured directly before C++20.
        connect(link, &LinkLabel::activated, this,
                [this, address = address] { OpenLink(this, address); });
    }
}

Aboutform::~Aboutform() = default;

void Aboutform::ShowTexts(Ui::Aboutform& ui) {
    const auto title = QString::fromUtf8(kProductTitle.data(), kProductTitle.size());
    ui.Frame1->setTitle(QStringLiteral("About ") + title);
    ui.Label1->setText(title + QStringLiteral(" is based on formulas by: "));
    ui.LinkDownload->setText(DownloadPage().toString());
    QFont bold = ui.LinkDownload->font();
    bold.setBold(true);
    ui.LinkDownload->setFont(bold);
}

} // namespace tallyvane
