#include "layoutfactor.h"

#include "abouttext.h"
#include "calculator/profiles.h"
#include "gui/layouttable.h"
#include "startmarks.h"
#include "windowfonts.h"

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
#include <map>
#include <tuple>

namespace tallyvane {
namespace {

// One control of each kind, standing in for every control of that kind in
// turn: given a control's size, it tells what the control's style keeps
// around the text at that size (its chrome), which is all the factor needs
// from the control. Far cheaper than setting the forms up.
class Probes {
public:
    Probes()
        : m_dialog(DialogFont()), m_bold(BoldOf(m_dialog)), m_dialogMetrics(m_dialog, &m_window),
          m_boldMetrics(m_bold, &m_window) {
        m_window.setFont(m_dialog);
        m_frame = new QGroupBox(&m_window);
        m_frame->setFont(CaptionFont());
        m_label = new QLabel(&m_window);
        m_option = new QRadioButton(&m_window);
        m_button = new QPushButton(&m_window);
        m_list = new QComboBox(&m_window);
        m_box = new QLineEdit(&m_window);
    }

    // What the control needs: its chrome stays as it is while its width
    // grows, so it needs (advance + chrome) / width for its widest text.
    double FactorNeeded(const FormControl& control, const QString& text, bool bold) {
        switch (control.kind) {
        case ControlKind::Frame:
            // A frame's caption sits in a rectangle its style sizes from the
            // caption itself.
            m_frame->resize(control.width, control.height);
            m_frame->setTitle(text);
            return Needed(TextFitOf(m_frame));
        case ControlKind::List:
            return ListFactorNeeded(control);
        case ControlKind::Label:
        case ControlKind::Option:
        case ControlKind::Button:
        case ControlKind::Box:
            break;
        }
        if (text.isEmpty() && control.kind == ControlKind::Label) {
            return 0.0; // a picture
        }
        const QFontMetricsF& metrics = bold ? m_boldMetrics : m_dialogMetrics;
        const double chrome = Chrome(control);
        double advance = metrics.horizontalAdvance(text);
        if (control.kind == ControlKind::Box) {
            // The boxes' figures are all in the dialog face.
            for (const auto& figure : kExtremeFigures) {
                if (figure.box == control.name) {
                    advance = std::max(advance, metrics.horizontalAdvance(QString::fromUtf8(
                                                    figure.text.data(), figure.text.size())));
                }
            }
        }
        return (advance + chrome) / control.width;
    }

private:
    static QFont BoldOf(QFont font) {
        font.setBold(true);
        return font;
    }

    static double Needed(const std::optional<TextFit>& fit) {
        if (!fit) {
            return 0.0;
        }
        const double width = fit->control->width();
        return (fit->advance + width - fit->room) / width;
    }

    // The chrome of a label, option button, push button or box depends on
    // its size alone, and many controls share a size.
    double Chrome(const FormControl& control) {
        const auto key =
            std::make_tuple(control.kind, control.width, control.height, control.readOnly);
        if (const auto known = m_chromes.find(key); known != m_chromes.end()) {
            return known->second;
        }
        QWidget* probe = m_box;
        switch (control.kind) {
        case ControlKind::Label:
            probe = m_label;
            m_label->setText(QStringLiteral("x"));
            break;
        case ControlKind::Option:
            probe = m_option;
            break;
        case ControlKind::Button:
            probe = m_button;
            break;
        case ControlKind::Box:
            m_box->setReadOnly(control.readOnly);
            break;
        case ControlKind::Frame:
        case ControlKind::List:
            break;
        }
        probe->resize(control.width, control.height);
        const auto fit = TextFitOf(probe);
        const double chrome = fit ? control.width - fit->room : 0.0;
        m_chromes.emplace(key, chrome);
        return chrome;
    }

    // The list shows the vocations, whatever its form says.
    double ListFactorNeeded(const FormControl& control) {
        m_list->resize(control.width, control.height);
        for (const auto vocation : kVocations) {
            m_list->addItem(QString::fromUtf8(vocation.data(), vocation.size()));
        }
        const double needed = Needed(TextFitOf(m_list));
        m_list->clear();
        return needed;
    }

    QWidget m_window;
    QFont m_dialog;
    QFont m_bold;
    QFontMetricsF m_dialogMetrics;
    QFontMetricsF m_boldMetrics;
    QGroupBox* m_frame;
    QLabel* m_label;
    QRadioButton* m_option;
    QPushButton* m_button;
    QComboBox* m_list;
    QLineEdit* m_box;
    std::map<std::tuple<ControlKind, int, int, bool>, double> m_chromes;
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
        MarkStartStep("LayoutFactor");
    }
    return factor;
}

} // namespace tallyvane
