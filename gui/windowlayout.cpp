#include "windowlayout.h"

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
#include <vector>

namespace tallyvane {
namespace {

double Advance(const QWidget* control, const QFont& font, const QString& text) {
    return QFontMetricsF(font, control).horizontalAdvance(text);
}

// Qt's line edit keeps 2 pixels on either side of its text, and a pixel
// for the cursor, inside the contents rectangle its style gives.
constexpr int kLineEditMargin = 2;
constexpr int kCursorWidth = 1;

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
    return frame->width() - 2 * label.left() - (label.width() - advance);
}

double ButtonRoom(const QAbstractButton* button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(contents, &option, button).width();
}

TextFit Fit(const QWidget* control, const QString& text, double room) {
    return {control, text, Advance(control, control->font(), text), room};
}

int Rounded(double pixels) {
    return static_cast<int>(std::lround(pixels));
}

// The nearest multiple of step, and the next one up.
int Snapped(int pixels, int step) {
    return Rounded(static_cast<double>(pixels) / step) * step;
}
int SnappedUp(int pixels, int step) {
    return (pixels + step - 1) / step * step;
}

} // namespace

int DevicePixelStep(double ratio) {
    // 8 covers every scale Windows and the desktops offer, in eighths.
    for (int step = 1; step <= 8; ++step) {
        const double device = step * ratio;
        if (std::abs(device - std::round(device)) < 1e-6) {
            return step;
        }
    }
    return 1;
}

QRect OnDevicePixels(const QRect& place, int step) {
    // Never smaller, so that every text still fits, and alike sizes stay
    // alike: a square picture stays square.
    return {Snapped(place.x(), step), Snapped(place.y(), step), SnappedUp(place.width(), step),
            SnappedUp(place.height(), step)};
}

int Scaled(int twips, double factor) {
    return Rounded(twips / 15.0 * factor);
}

QRect Scaled(const QRect& twips, double factor) {
    return {Scaled(twips.x(), factor), Scaled(twips.y(), factor), Scaled(twips.width(), factor),
            Scaled(twips.height(), factor)};
}

void ApplyWindowLayout(QWidget* window, const QPoint& twipPosition, double factor) {
    const QSize form = window->size();
    // A control whose edge falls on a fraction of a device pixel loses its
    // border's last row or column: every edge on a whole device pixel. The
    // window's own corner is on one, and each control's parent is placed so.
    const QScreen* screen = window->screen();
    const int step = DevicePixelStep(screen ? screen->devicePixelRatio() : 1.0);
    // The form's controls are the named ones; a control's own parts are not.
    // Each is placed by where it sits in the window, not in its frame, so
    // that controls in line stay in line whichever frame holds them; a
    // frame comes before what it holds.
    struct Place {
        QWidget* control;
        QRect inWindow;
    };
    std::vector<Place> places;
    for (auto* control : window->findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty() && !control->isWindow()) {
            places.push_back({control, {control->mapTo(window, QPoint(0, 0)), control->size()}});
        }
    }
    for (const auto& [control, form] : places) {
        const QRect grown =
            OnDevicePixels(QRect(Rounded(form.x() * factor), Rounded(form.y() * factor),
                                 Rounded(form.width() * factor), Rounded(form.height() * factor)),
                           step);
        const QWidget* parent = control->parentWidget();
        const QPoint origin = parent == window ? QPoint(0, 0) : parent->mapTo(window, QPoint(0, 0));
        control->setGeometry(grown.translated(-origin));
    }
    const QSize size =
        OnDevicePixels(QRect(0, 0, Rounded(form.width() * factor), Rounded(form.height() * factor)),
                       step)
            .size();
    window->setFixedSize(size);
    QPoint position(Scaled(twipPosition.x(), factor), Scaled(twipPosition.y(), factor));
    if (screen) {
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

std::optional<TextFit> TextFitOf(const QWidget* control) {
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        const double advance = Advance(frame, frame->font(), frame->title());
        return TextFit{frame, frame->title(), advance, GroupBoxRoom(frame, advance)};
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty()) {
            return std::nullopt;
        }
        return Fit(label, label->text(), label->contentsRect().width() - 2 * label->margin());
    }
    if (const auto* option = qobject_cast<const QRadioButton*>(control)) {
        return Fit(option, option->text(), ButtonRoom(option, QStyle::SE_RadioButtonContents));
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        return Fit(button, button->text(), ButtonRoom(button, QStyle::SE_PushButtonContents));
    }
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
        TextFit widest{list, {}, -1.0, ComboBoxRoom(list)};
        for (int i = 0; i < list->count(); ++i) {
            const double advance = Advance(list, list->font(), list->itemText(i));
            if (advance > widest.advance) {
                widest.text = list->itemText(i);
                widest.advance = advance;
            }
        }
        if (widest.advance < 0.0) {
            return std::nullopt;
        }
        return widest;
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        return Fit(box, box->text(), LineEditRoom(box));
    }
    return std::nullopt;
}

std::vector<TextFit> TextFits(const QWidget* window) {
    std::vector<TextFit> fits;
    for (const auto* control : window->findChildren<const QWidget*>()) {
        if (control->objectName().isEmpty()) {
            continue;
        }
        if (auto fit = TextFitOf(control)) {
            fits.push_back(std::move(*fit));
        }
    }
    return fits;
}

} // namespace tallyvane
