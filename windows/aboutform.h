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

    // The texts that name the program, and the download link's caption: the
    // address itself, in bold.
    static void ShowTexts(Ui::Aboutform& ui);

private:
    std::unique_ptr<Ui::Aboutform> m_ui;
};

} // namespace tallyvane
