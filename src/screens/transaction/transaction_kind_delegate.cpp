/*
 * Paints the kind cell in two passes. The style first draws the usual item background, with
 * selection and hover but without the text. Then a rounded chip sized to the label is drawn
 * centred in the cell.
 */
#include "screens/transaction/transaction_kind_delegate.h"

#include "screens/transaction/transaction_table_model.h"

#include <QApplication>
#include <QPainter>

void TransactionKindDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // Selection and hover backgrounds as in every other cell, without the text.
    QStyleOptionViewItem background = option;
    // initStyleOption copies the model's text into the option, so it is cleared afterwards to keep
    // the style from drawing the label under the chip.
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QString label = index.data(Qt::DisplayRole).toString();
    if (label.isEmpty())
        return;
    const QColor color = index.data(TransactionTableModel::ChipColorRole).value<QColor>();
    QColor fill = color;
    // Only the fill is at 10 % opacity; the outline and the label use the full colour.
    fill.setAlphaF(0.1f);
    QFont font = option.font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // The label gets 10 px of room on each side and 4 px above and below; a label 24 px wide and
    // 16 px high gives a 44 × 24 chip.
    const QSize size(metrics.horizontalAdvance(label) + 20, metrics.height() + 8);
    const QRect cell = option.rect;
    // Inset by half a pixel so the 0.5 px outline stays inside the centred rectangle.
    const QRectF chip = QRectF(QRect(QPoint(cell.x() + (cell.width() - size.width()) / 2,
                                            cell.y() + (cell.height() - size.height()) / 2),
                                     size))
                            .adjusted(0.5, 0.5, -0.5, -0.5);
    // Saved and restored so the pen, brush, font and antialiasing do not carry over to other
    // cells.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 0.5));
    painter->setBrush(fill);
    // A radius of half the height makes fully round ends.
    painter->drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(chip, Qt::AlignCenter, label);
    painter->restore();
}
