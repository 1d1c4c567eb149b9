#include "windowlayout.h"

#include "aboutform.h"
#include "calculator/extremeresults.h"
#include "mainform.h"
#include "ui_aboutform.h"
#include "ui_mainform.h"
#include "ui_splashscreen.h"
#include "windowfonts.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <map>

namespace tallyvane {
namespace {

// The control serves as the paint device, so a font given in points is measured at that control's
// resolution.
double Advance(const QWidget* control, const QFont& font, const QString& text) {
    return QFontMetricsF(font, control).horizontalAdvance(text);
}

// Qt's line edit keeps 2 pixels on either side of its text, and a pixel
// for the cursor, inside the contents rectangle its style gives.
constexpr int kLineEditMargin = 2;
constexpr int kCursorWidth = 1;

// With no text margins, a contents rectangle 100 wide leaves 100 - 2 * 2 - 1 = 95 for the text.
double LineEditRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly()) {
        option.state |= QStyle::State_ReadOnly;
    }
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin - kCursorWidth;
}

// The edit field is what the style leaves beside the drop-down arrow, so the arrow's width is not
// counted as room.
double ComboBoxRoom(const QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    return list->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
        .width();
}

// The room for a frame's title: the frame's width less the offset its style
// puts the title at on either side, and the padding it gives the title.
double GroupBoxRoom(const QGroupBox* frame, double advance) {
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.lineWidth = 1;
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    // A frame 200 wide, with its label at 8 and 66 wide for a 60 wide title, has 200 - 16 - 6 =
    // 178.
    return frame->width() - 2 * label.left() - (label.width() - advance);
}

// The caller's sub-element decides what is left out: for an option button, the indicator and its
// spacing.
double ButtonRoom(const QAbstractButton* button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(contents, &option, button).width();
}

TextFit Fit(const QWidget* control, const QString& text, double room) {
    return {control, text, Advance(control, control->font(), text), room};
}

// The layout's factor for the fonts of these windows: each control's
// chrome (what it keeps around its text) stays as it is while its width
// grows, so it needs (advance + chrome) / width.
double FactorNeeded(const QWidget* window) {
    double factor = 1.0;
    for (const auto& fit : TextFits(window)) {
        const double width = fit.control->width();
        const double chrome = width - fit.room;
        factor = std::max(factor, (fit.advance + chrome) / width);
    }
    return factor;
}

// What a window's form needs, set up on a stand-in window with the
// windows' fonts and given what its window adds at run time.
template <typename Form, typename Complete>
double FormFactor(Complete&& complete) {
    QWidget window;
    Form ui;
    ui.setupUi(&window);
    ApplyWindowFonts(&window);
    complete(ui);
    return FactorNeeded(&window);
}

// The calculator's list entries, and in each output box the widest figure
// the box can be given.
void ShowWidestFigures(Ui::Mainform& ui) {
    Mainform::FillVocations(ui.cboVocation);
    // The boxes share one font, so one set of metrics measures them all.
    const QFontMetricsF metrics(ui.MagMana->font(), ui.MagMana);
    std::map<QLineEdit*, std::pair<double, QString>> widest;
    for (const auto& result : ExtremeResults()) {
        for (const auto& output : kOutputs) {
            QLineEdit* box = Mainform::OutputBox(ui.MagMana->window(), output);
            if (const auto& text = output.text(result)) {
                const QString shown = QString::fromStdString(*text);
                const double advance = metrics.horizontalAdvance(shown);
                auto& [widestAdvance, widestText] = widest[box];
                if (advance > widestAdvance) {
                    widestAdvance = advance;
                    widestText = shown;
                }
            }
        }
    }
    // The initial texts ("minimum") stay where they are wider.
    for (const auto& [box, shown] : widest) {
        if (shown.first > metrics.horizontalAdvance(box->text())) {
            box->setText(shown.second);
        }
    }
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Rounded(double pixels) {
    return static_cast<int>(std::lround(pixels));
}

} // namespace

double LayoutFactor() {
    static QString fontKey;
    static double factor = 0.0;
    const QString key = QApplication::font().key();
    if (factor == 0.0 || key != fontKey) {
        const double needed = std::max({FormFactor<Ui::Mainform>(ShowWidestFigures),
                                        FormFactor<Ui::Aboutform>(Aboutform::ShowTexts),
                                        FormFactor<Ui::SplashScreen>([](Ui::SplashScreen&) {})});
        constexpr double kSteps = 60.0;
        factor = std::ceil(needed * kSteps - 1e-9) / kSteps;
        fontKey = key;
    }
    return factor;
}

int Scaled(int twips) {
    return Rounded(twips / 15.0 * LayoutFactor());
}

QRect Scaled(const QRect& twips) {
    return {Scaled(twips.x()), Scaled(twips.y()), Scaled(twips.width()), Scaled(twips.height())};
}

void ApplyWindowLayout(QWidget* window, const QPoint& twipPosition) {
    const double factor = LayoutFactor();
    const QSize form = window->size();
    // The form's controls are the named ones; a control's own parts are not.
    for (auto* control : window->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || control->isWindow()) {
            continue;
        }
        const QRect place = control->geometry();
        control->setGeometry(Rounded(place.x() * factor), Rounded(place.y() * factor),
                             Rounded(place.width() * factor), Rounded(place.height() * factor));
    }
    const QSize size(Rounded(form.width() * factor), Rounded(form.height() * factor));
    window->setFixedSize(size);
    QPoint position(Scaled(twipPosition.x()), Scaled(twipPosition.y()));
    if (const QScreen* screen = window->screen()) {
        // The position is the frame's, whose size the window manager tells
        // only once the window is up: allow for a title bar and borders.
        const QMargins frame(4, 32, 4, 4);
        const QRect available = screen->availableGeometry();
        const int right = available.right() + 1 - (frame.left() + size.width() + frame.right());
        const int bottom = available.bottom() + 1 - (frame.top() + size.height() + frame.bottom());
        position.setX(std::max(available.left(), std::min(position.x(), right)));
        position.setY(std::max(available.top(), std::min(position.y(), bottom)));
    }
    window->move(position);
}

std::vector<TextFit> TextFits(const QWidget* window) {
    std::vector<TextFit> fits;
    for (const auto* control : window->findChildren<const QWidget*>()) {
        if (control->objectName().isEmpty()) {
            continue;
        }
        if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
            const double advance = Advance(frame, frame->font(), frame->title());
            fits.push_back({frame, frame->title(), advance, GroupBoxRoom(frame, advance)});
        } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (!label->text().isEmpty()) {
                fits.push_back(
                    Fit(label, label->text(), label->contentsRect().width() - 2 * label->margin()));
            }
        } else if (const auto* option = qobject_cast<const QRadioButton*>(control)) {
            fits.push_back(
                Fit(option, option->text(), ButtonRoom(option, QStyle::SE_RadioButtonContents)));
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            fits.push_back(
                Fit(button, button->text(), ButtonRoom(button, QStyle::SE_PushButtonContents)));
        } else if (const auto* list = qobject_cast<const QComboBox*>(control)) {
            TextFit widest{list, {}, -1.0, ComboBoxRoom(list)};
            for (int i = 0; i < list->count(); ++i) {
                const double advance = Advance(list, list->font(), list->itemText(i));
                if (advance > widest.advance) {
                    widest.text = list->itemText(i);
                    widest.advance = advance;
                }
            }
            if (widest.advance >= 0.0) {
                fits.push_back(widest);
            }
        } else if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
            fits.push_back(Fit(box, box->text(), LineEditRoom(box)));
        }
    }
    return fits;
}

} // namespace tallyvane
