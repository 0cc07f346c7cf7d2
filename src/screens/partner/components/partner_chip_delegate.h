#pragma once

#include <QStyledItemDelegate>

// Draws the status column's chip as CustomChip looks (a pill in the kind's colour: fill at
// 10 %, thin outline, 12 px label), centred in the cell. The label also comes from the model
// as the cell's text, so screen readers read it.
class PartnerChipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The chip's rectangle for a label, centred in the cell.
    static QRect chipRect(const QRect &cell, const QFont &font, const QString &label);
};
