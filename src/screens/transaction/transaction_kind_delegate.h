#pragma once

#include <QStyledItemDelegate>

// Draws the 구분 column as a chip (a pill in the colour the model gives under its chip colour
// role: fill at 10 %, thin outline, 12 px label), centred in the cell. The label is also the
// cell's text, so screen readers read it.
class TransactionKindDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
