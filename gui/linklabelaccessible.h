#pragma once

#include <QAccessibleWidget>

namespace tallyvane {

class LinkLabel;

// What screen readers are told of a LinkLabel: a link, named by its caption,
// that their "press" opens, as a click or Enter would. A plain label's
// interface would announce it as text to read.
class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* link);

    // Gives every LinkLabel this interface; once, before the first one is
    // asked for its interface, is enough.
    static void Register();

    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

private:
    LinkLabel* Link() const;
};

} // namespace tallyvane
