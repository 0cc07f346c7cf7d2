/*
 * A clickable row built on QAbstractButton whose horizontal layout holds labels that the feature
 * adds. The labels ignore the mouse, so presses land on the row itself. The row paints nothing at
 * rest and fills itself with the theme's onSurface colour at low opacity while hovered or focused.
 * Enter and leave events repaint it, so the shade appears and goes with the pointer.
 */
#include "kit/widgets/card_list_row.h"

#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

CardListRow::CardListRow(const QString &name, const QString &accessibleName, int verticalPadding,
                         QWidget *parent)
    : QAbstractButton(parent),
      m_row(new QHBoxLayout(this))
{
    setObjectName(name);
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    m_row->setContentsMargins(16, verticalPadding, 16, verticalPadding);
    m_row->setSpacing(16);
}

QLabel *CardListRow::addLeading(const QString &name, const QString &text)
{
    QLabel *leading = newLabel(name, text);
    leading->setMinimumWidth(44);
    m_row->addWidget(leading);
    return leading;
}

QLabel *CardListRow::newLabel(const QString &name, const QString &text, int pixelSize) const
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    // Titles and dates as stored, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

QSize CardListRow::sizeHint() const
{
    // QAbstractButton has nothing of its own to measure, so the row is as large as its labels plus
    // the layout's margins.
    return m_row->sizeHint();
}

void CardListRow::paintEvent(QPaintEvent *)
{
    // At rest nothing is painted, so the card behind shows through.
    if (!underMouse() && !hasFocus())
        return;
    QPainter p(this);
    QColor shade = colorScheme(ThemeMode::instance().mode()).onSurface;
    // Focus wins over hover: a focused row under the pointer gets 0.12, not 0.06.
    shade.setAlphaF(hasFocus() ? 0.12f : 0.06f);
    p.fillRect(rect(), shade);
}

void CardListRow::enterEvent(QEnterEvent *event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void CardListRow::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}
