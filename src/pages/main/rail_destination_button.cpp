/*
 * Paints one checkable rail button by hand: a 56×32 pill near the top, a 24-pixel icon centred in
 * it and a 12-pixel label below. A checked button shows the filled icon on a secondary-coloured
 * pill, and a hovered or focused one gets a faint pill with the outlined icon. refreshColors
 * re-tints the cached icons for the theme, while paintEvent reads the current scheme on every
 * paint.
 */
#include "pages/main/rail_destination_button.h"

#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"

#include <QPainter>

namespace {
constexpr int kWidth = 80;
constexpr int kHeight = 64;
constexpr QSize kIndicator(56, 32);
constexpr int kIconSize = 24;

QColor unselectedColor()
{
    QColor c = colorScheme(ThemeMode::instance().mode()).onSurface;
    // Unselected icons and labels use onSurface at 72% opacity, so they sit back from the checked
    // one.
    c.setAlphaF(0.72f);
    return c;
}
} // namespace

RailDestinationButton::RailDestinationButton(const QString &label, const QString &outlinedIcon,
                                             const QString &filledIcon, QWidget *parent)
    : QAbstractButton(parent), m_outlinedPath(outlinedIcon), m_filledPath(filledIcon)
{
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The minimum of 72 is below the 80 of sizeHint, so a layout may narrow the button a little.
    setMinimumWidth(72);
    // The rail tints the icons once it knows the theme (refreshColors).
}

QSize RailDestinationButton::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

void RailDestinationButton::refreshColors()
{
    const ColorScheme s = colorScheme(ThemeMode::instance().mode());
    // Icons are rendered once per theme here, not on every paint; until this runs both icons are
    // empty and nothing is drawn in the pill.
    m_outlined = svgIcon(m_outlinedPath, unselectedColor());
    m_filled = svgIcon(m_filledPath, s.onSecondary);
    update();
}

void RailDestinationButton::paintEvent(QPaintEvent *)
{
    const ColorScheme s = colorScheme(ThemeMode::instance().mode());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The pill is centred horizontally and sits 4 pixels from the top; in an 80-wide button it
    // spans x 12 to 67 and y 4 to 35.
    const QRect pill(QPoint((width() - kIndicator.width()) / 2, 4), kIndicator);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.secondary);
        painter.drawRoundedRect(pill, kIndicator.height() / 2.0, kIndicator.height() / 2.0);
    } else if (m_hovered || hasFocus()) {
        QColor hover = s.onSurface;
        hover.setAlphaF(0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(pill, kIndicator.height() / 2.0, kIndicator.height() / 2.0);
    }
    // The +1 offsets QRect::center rounding down on even sizes: the pill's centre is (39, 19), so
    // the icon lands at (28, 8), 16 pixels in from each side and 4 from the top and bottom of the
    // pill.
    const QRect iconRect(pill.center().x() - kIconSize / 2 + 1, pill.center().y() - kIconSize / 2 + 1,
                         kIconSize, kIconSize);
    (isChecked() ? m_filled : m_outlined).paint(&painter, iconRect);

    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(isChecked() ? QFont::DemiBold : QFont::Medium);
    painter.setFont(f);
    painter.setPen(isChecked() ? s.onSurface : unselectedColor());
    // The label box starts 4 pixels below the pill; pill.bottom() is 35, so the text starts at y
    // 39 and has the remaining 25 pixels of the 64-high button.
    const QRect textRect(0, pill.bottom() + 4, width(), height() - pill.bottom() - 4);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}

void RailDestinationButton::enterEvent(QEnterEvent *event)
{
    // The flag only feeds paintEvent; update() asks for a repaint so the hover pill appears or
    // goes.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RailDestinationButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
