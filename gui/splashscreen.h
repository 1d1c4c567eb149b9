#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

namespace Ui {
class SplashScreen;
}

namespace tallyvane {

class Mainform;

// The start-up window: the product picture, and OK to go on to the
// calculator, which it has already created behind the scenes.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    explicit SplashScreen(QWidget* parent = nullptr);
    ~SplashScreen() override;

    // Shows this window; the calculator window is created, hidden, as soon
    // as this one has been drawn.
    void Load();

    // The calculator window, created now if it has not been yet.
    Mainform* Calculator();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Closed by any means but OK, nothing is left showing: the program ends.
    void closeEvent(QCloseEvent* event) override;

private:
    void Proceed();

    std::unique_ptr<Ui::SplashScreen> m_ui;
    QImage m_picture;
    // The screen's device pixel ratio the picture was made for.
    qreal m_pictureRatio = 0.0;
    bool m_drawn = false;
    bool m_proceeding = false;
    // Owned here, the window that made it, and kept for the whole run.
    std::unique_ptr<Mainform> m_mainform;
};

} // namespace tallyvane
