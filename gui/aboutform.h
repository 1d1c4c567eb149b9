#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class Aboutform;
}

namespace tallyvane {

// Credits and the official download location, each name a link to its page.
class Aboutform : public QWidget {
    Q_OBJECT

public:
    explicit Aboutform(QWidget* parent = nullptr);
    ~Aboutform() override;

private:
    void ShowTexts();

    std::unique_ptr<Ui::Aboutform> m_ui;
};

} // namespace tallyvane
