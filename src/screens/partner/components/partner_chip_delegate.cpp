#include "screens/partner/components/partner_chip_delegate.h"

#include "screens/partner/components/partner_table_model.h"

#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// CustomChip's colours: the theme's primary for "primary", grey for anything else.
QColor chipColor(const QString &kind)
{
    if (kind == u"primary"_s)
        return colorScheme(ThemeMode::instance().mode()).primary;
    return QColor(0x9E, 0x9E, 0x9E);
}

QFont chipFont(QFont font)
{
    font.setPixelSize(12);
    return font;
}

} // namespace

QRect PartnerChipDelegate::chipRect(const QRect &cell, const QFont &font, const QString &label)
{
    // The size CustomChip asks for.
    const QFontMetrics metrics(chipFont(font));
    const QSize size(metrics.horizontalAdvance(label) + 20, metrics.height() + 8);
    return QRect(QPoint(cell.x() + (cell.width() - size.width()) / 2, cell.y() + (cell.height() - size.height()) / 2),
                 size);
}

void PartnerChipDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Selection and hover backgrounds as in every other cell, without the text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QString label = index.data(Qt::DisplayRole).toString();
    if (label.isEmpty())
        return;
    // On a selected row the background is the selection colour (the theme's primary in the
    // light theme): the chip takes the selection's text colour so it stays readable.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor color = selected ? option.palette.color(QPalette::HighlightedText)
                                  : chipColor(index.data(PartnerTableModel::ChipKindRole).toString());
    QColor fill = color;
    fill.setAlphaF(0.1f);
    const QRectF chip = QRectF(chipRect(option.rect, option.font, label)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 0.5));
    painter->setBrush(fill);
    painter->drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter->setFont(chipFont(option.font));
    painter->setPen(color);
    painter->drawText(chip, Qt::AlignCenter, label);
    painter->restore();
}
