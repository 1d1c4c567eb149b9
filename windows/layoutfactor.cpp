#include "layoutfactor.h"

#include "abouttext.h"
#include "calculator/profiles.h"
#include "windowfonts.h"
#include "windows/layouttable.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <memory>

namespace tallyvane {
namespace {

// One control of each kind, standing in for every control of that kind in
// turn: given a control's size, text and font, it tells what the control's
// style keeps around the text at that size, which is all the factor needs
// from it. Far cheaper than setting the forms up.
class Probes {
public:
    Probes() {
        m_frame = new QGroupBox(&m_window);
        m_label = new QLabel(&m_window);
        m_option = new QRadioButton(&m_window);
        m_button = new QPushButton(&m_window);
        m_list = new QComboBox(&m_window);
        m_box = new QLineEdit(&m_window);
        for (const auto vocation : kVocations) {
            m_list->addItem(QString::fromUtf8(vocation.data(), vocation.size()));
        }
        // The windows' fonts: the dialog face, and a frame's bold caption.
        ApplyWindowFonts(&m_window);
    }

    // What the control needs: each control's chrome stays as it is while
    // its width grows, so it needs (advance + chrome) / width.
    double FactorNeeded(const FormControl& control, const QString& text, bool bold) {
        QWidget* probe = ProbeFor(control);
        probe->resize(control.width, control.height);
        if (bold) {
            QFont font = probe->font();
            font.setBold(true);
            probe->setFont(font);
        }
        double needed = 0.0;
        if (control.kind == ControlKind::Box) {
            m_box->setReadOnly(control.readOnly);
            needed = BoxFactorNeeded(control, text);
        } else {
            SetText(control.kind, text);
            if (const auto fit = TextFitOf(probe)) {
                needed = Needed(*fit, fit->advance);
            }
        }
        if (bold) {
            probe->setFont(QFont());
        }
        return needed;
    }

private:
    QWidget* ProbeFor(const FormControl& control) const {
        switch (control.kind) {
        case ControlKind::Frame:
            return m_frame;
        case ControlKind::Label:
            return m_label;
        case ControlKind::Option:
            return m_option;
        case ControlKind::Button:
            return m_button;
        case ControlKind::List:
            return m_list;
        case ControlKind::Box:
            break;
        }
        return m_box;
    }

    void SetText(ControlKind kind, const QString& text) {
        switch (kind) {
        case ControlKind::Frame:
            m_frame->setTitle(text);
            break;
        case ControlKind::Label:
            m_label->setText(text);
            break;
        case ControlKind::Option:
            m_option->setText(text);
            break;
        case ControlKind::Button:
            m_button->setText(text);
            break;
        case ControlKind::List: // the vocations, whatever the form says
        case ControlKind::Box:
            break;
        }
    }

    static double Needed(const TextFit& fit, double advance) {
        const double width = fit.control->width();
        const double chrome = width - fit.room;
        return (advance + chrome) / width;
    }

    // A box needs room for its initial text and for every figure it can be
    // given. The boxes share one font, so one set of metrics measures them.
    double BoxFactorNeeded(const FormControl& control, const QString& text) {
        m_box->setText(text);
        const auto fit = TextFitOf(m_box);
        double needed = Needed(*fit, fit->advance);
        const QFontMetricsF metrics(m_box->font(), m_box);
        for (const auto& figure : kExtremeFigures) {
            if (figure.box == control.name) {
                const double advance = metrics.horizontalAdvance(
                    QString::fromUtf8(figure.text.data(), figure.text.size()));
                needed = std::max(needed, Needed(*fit, advance));
            }
        }
        return needed;
    }

    QWidget m_window;
    QGroupBox* m_frame;
    QLabel* m_label;
    QRadioButton* m_option;
    QPushButton* m_button;
    QComboBox* m_list;
    QLineEdit* m_box;
};

double FactorNeeded() {
    Probes probes;
    const auto aboutTexts = AboutTexts();
    double factor = 1.0;
    for (const auto& control : kFormControls) {
        QString text = QString::fromUtf8(control.text.data(), control.text.size());
        bool bold = false;
        if (control.form == "aboutform") {
            for (const auto& filled : aboutTexts) {
                if (control.name == filled.control) {
                    text = filled.text;
                    bold = filled.bold;
                }
            }
        }
        factor = std::max(factor, probes.FactorNeeded(control, text, bold));
    }
    return factor;
}

} // namespace

double LayoutFactor() {
    static QString fontKey;
    static double factor = 0.0;
    const QString key = QApplication::font().key();
    if (factor == 0.0 || key != fontKey) {
        constexpr double kSteps = 60.0;
        factor = std::ceil(FactorNeeded() * kSteps - 1e-9) / kSteps;
        fontKey = key;
    }
    return factor;
}

} // namespace tallyvane
