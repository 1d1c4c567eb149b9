/*
 * Makes Qt describe a LinkLabel to assistive tools as a link. Register installs a factory, which
 * Qt asks for an interface when one is needed; the interface then reads its name from the label
 * and passes a press on as the label's own signal.
 */
#include "linklabelaccessible.h"

#include "linklabel.h"

namespace tallyvane {
namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        if (auto* link = qobject_cast<LinkLabel*>(object)) {
            return new LinkLabelAccessible(link);
        }
    }
    // Null leaves other objects to Qt's remaining factories and its built-in interfaces.
    return nullptr;
}

} // namespace

LinkLabelAccessible::LinkLabelAccessible(LinkLabel* link)
    : QAccessibleWidget(link, QAccessible::Link) {}

void LinkLabelAccessible::Register() {
    // A local static is initialised once, so further calls do not install the factory again.
    static const bool registered = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    static_cast<void>(registered);
}

LinkLabel* LinkLabelAccessible::Link() const {
    return static_cast<LinkLabel*>(widget());
}

QString LinkLabelAccessible::text(QAccessible::Text kind) const {
    // An accessible name set on the label takes precedence over its caption.
    if (kind == QAccessible::Name && Link()->accessibleName().isEmpty()) {
        return Link()->text();
    }
    return QAccessibleWidget::text(kind);
}

QStringList LinkLabelAccessible::actionNames() const {
    return {pressAction(), setFocusAction()};
}

void LinkLabelAccessible::doAction(const QString& action) {
    if (action == pressAction()) {
        // Runs the same handlers as a click or a key, with no mouse or key event involved.
        emit Link()->activated();
    } else {
        QAccessibleWidget::doAction(action);
    }
}

QStringList LinkLabelAccessible::keyBindingsForAction(const QString& action) const {
    if (action == pressAction()) {
        return {QStringLiteral("Return"), QStringLiteral("Space")};
    }
    return QAccessibleWidget::keyBindingsForAction(action);
}

} // namespace tallyvane
