/*
 * A pill-shaped chip label. chipColor picks primary from the current scheme or a fixed grey, and
 * applyColor puts that colour into the palette's text role. paintEvent draws the rounded outline
 * and a 10 % fill, then lets QLabel paint the text on top. A mode change reapplies the colour and
 * repaints.
 */
#include "ui/custom_chip.h"

#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

CustomChip::CustomChip(const QString &color, const QString &label, QWidget *parent)
    : QLabel(label, parent), m_colorName(color)
{
    setObjectName(u"customChip"_s);
    setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyColor();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &CustomChip::applyColor);
}

QColor CustomChip::chipColor() const
{
    if (m_colorName == QLatin1String("primary"))
        return colorScheme(ThemeMode::instance().mode()).primary;
    // Any name other than primary, including an empty one, gets the fixed grey.
    return QColor(0x9E, 0x9E, 0x9E);
}

void CustomChip::applyColor()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, chipColor());
    setPalette(p);
    update();
}

QSize CustomChip::sizeHint() const
{
    const QFontMetrics fm(font());
    // Adds 10 px of padding on each side and 4 px above and below; for example, text 40 px wide
    // with a 14 px line height gives 60 × 22.
    return QSize(fm.horizontalAdvance(text()) + 20, fm.height() + 8);
}

QSize CustomChip::minimumSizeHint() const
{
    return sizeHint();
}

void CustomChip::paintEvent(QPaintEvent *event)
{
    {
        // The painter is scoped so it is destroyed before QLabel::paintEvent opens its own painter
        // on the widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor c = chipColor();
        QColor fill = c;
        fill.setAlphaF(0.1f);
        // The half-pixel inset keeps the 0.5 px stroke inside the widget rectangle.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height makes both ends full semicircles.
        const qreal radius = r.height() / 2;
        painter.setPen(QPen(c, 0.5));
        painter.setBrush(fill);
        painter.drawRoundedRect(r, radius, radius);
    }
    QLabel::paintEvent(event);
}
