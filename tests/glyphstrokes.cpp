// Draws the windows' figures and captions in their fonts, the way a window
// draws them on this screen, and holds the ink against the glyphs' own
// outlines. A font engine that drops strokes at a scale that is not a whole
// number (Qt's GDI engine at 125 and 150 % did: "10" came out as "1ɔ")
// leaves the middle of a stroke bare. Run on the platform's own plugin, as
// the program runs; prints one line a font and exits 1 if any lost strokes.
#include "gui/windowfonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cstdio>

namespace {

struct Count {
    int covered = 0;
    int bare = 0;
};

// The pixels the glyph's outline covers fully, and those of them with no
// ink within one pixel. Each glyph is drawn on its own, as hinting moves
// stems by less than a pixel but may change the advances; a dropped stroke
// leaves the whole of it bare.
Count CountBare(const QFont& font, QChar glyph, qreal ratio) {
    const QFontMetricsF metrics(font);
    const QString text(glyph);
    const QSize size(qCeil((metrics.horizontalAdvance(text) + 8) * ratio),
                     qCeil((metrics.height() + 8) * ratio));
    const QPointF baseline(4, 4 + metrics.ascent());
    auto canvas = [&] {
        QImage image(size, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        return image;
    };
    QImage drawn = canvas();
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(baseline, text);
    }
    QImage outline = canvas();
    {
        QPainter painter(&outline);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addText(baseline, font, text);
        painter.fillPath(path, Qt::black);
    }
    auto inked = [&](int x, int y) {
        for (int v = std::max(0, y - 1); v <= std::min(size.height() - 1, y + 1); ++v) {
            for (int u = std::max(0, x - 1); u <= std::min(size.width() - 1, x + 1); ++u) {
                if (qGray(drawn.pixel(u, v)) < 160) {
                    return true;
                }
            }
        }
        return false;
    };
    Count count;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (qGray(outline.pixel(x, y)) < 64) {
                ++count.covered;
                count.bare += inked(x, y) ? 0 : 1;
            }
        }
    }
    return count;
}

double BareShare(const QFont& font, const QString& text, qreal ratio) {
    Count total;
    for (const QChar glyph : text) {
        const Count count = CountBare(font, glyph, ratio);
        total.covered += count.covered;
        total.bare += count.bare;
    }
    return total.covered == 0 ? 1.0 : static_cast<double>(total.bare) / total.covered;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const qreal ratio = application.devicePixelRatio();
    const QString text = QStringLiteral("0123456789:StartEndDurationManaEXPKnightPromotion");
    const struct {
        const char* name;
        QFont font;
    } fonts[] = {{"dialog", tallyvane::DialogFont()}, {"caption", tallyvane::CaptionFont()}};
    int status = 0;
    for (const auto& [name, font] : fonts) {
        const double bare = BareShare(font, text, ratio);
        // Whole glyphs leave none bare; a stem dropped in one glyph of the
        // line is already over 1 %.
        const bool whole = bare < 0.005;
        std::printf("%s font %s %.1f pt at %.2fx: %.2f %% of the outline bare: %s\n", name,
                    qPrintable(QFontInfo(font).family()), font.pointSizeF(), ratio, 100 * bare,
                    whole ? "whole" : "strokes lost");
        status |= whole ? 0 : 1;
    }
    return status;
}
