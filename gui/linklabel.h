#pragma once

#include <QLabel>

namespace tallyvane {

// A caption in link blue that acts like a link: a click, or Enter or Space
// while it has the focus, emits activated().
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetUnderlined(bool underlined);
};

} // namespace tallyvane
