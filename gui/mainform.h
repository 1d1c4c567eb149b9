#pragma once

#include "calculator/calculation.h"

#include <QWidget>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

class QLineEdit;

namespace Ui {
class Mainform;
}

namespace tallyvane {

class Aboutform;

// The calculator window: Enter in any of its controls calculates every
// output from the texts as they stand.
class Mainform : public QWidget {
    Q_OBJECT

public:
    explicit Mainform(QWidget* parent = nullptr);
    ~Mainform() override;

    // The About window, once it has been opened.
    Aboutform* About() const { return m_about.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    // The form's box for a control of kRanges or kOutputs.
    QLineEdit* Box(std::string_view control) const;
    CalculationRequest Request() const;
    void ShowOutcome(const CalculationOutcome& outcome);
    void ShowAbout();

    std::unique_ptr<Ui::Mainform> m_ui;
    EnumArray<Range, std::pair<QLineEdit*, QLineEdit*>, kRangeCount> m_rangeBoxes{};
    EnumArray<Output, QLineEdit*, kOutputCount> m_outputBoxes{};
    // Parentless, so that it may stay open after this window has closed.
    std::unique_ptr<Aboutform> m_about;
};

} // namespace tallyvane
