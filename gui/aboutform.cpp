/*
 * Puts the program's texts into the window's controls and ties each link to its address. The
 * controls are set up first, because ShowTexts finds them by object name and the link table takes
 * pointers to them. A link's address serves as its tooltip, its accessible description and the
 * page it opens.
 */
#include "aboutform.h"

#include "abouttext.h"
#include "linklabelaccessible.h"
#include "links.h"
#include "ui_aboutform.h"
#include "windowsetup.h"

namespace tallyvane {

Aboutform::Aboutform(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Aboutform>()) {
    // Its links are told to screen readers as links, not as text.
    LinkLabelAccessible::Register();
    SetUpWindow(this, *m_ui, {10740, 3030});
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    ShowTexts();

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
        // The address is copied into the handler, since the table it comes from is gone once the
        // constructor returns.
        connect(link, &LinkLabel::activated, this,
                [this, address = address] { OpenLink(this, address); });
    }
}

// Defined here, where Ui::Aboutform is a complete type, as the unique_ptr needs to delete it.
Aboutform::~Aboutform() = default;

void Aboutform::ShowTexts() {
    for (const auto& shown : AboutTexts()) {
        auto* control = findChild<QWidget*>(QString::fromLatin1(shown.control));
        if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            frame->setTitle(shown.text);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            // Reaches the links as well, since a LinkLabel is a QLabel.
            label->setText(shown.text);
        }
        if (shown.bold) {
            QFont bold = control->font();
            bold.setBold(true);
            control->setFont(bold);
        }
    }
}

} // namespace tallyvane
