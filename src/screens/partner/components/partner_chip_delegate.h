#pragma once

#include <QStyledItemDelegate>

class CustomChip;

// Draws the status column's chip with the program's CustomChip, centred in the cell. The
// chip's label also comes from the model as the cell's text, for screen readers.
class PartnerChipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PartnerChipDelegate(QObject *parent = nullptr);
    ~PartnerChipDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CustomChip *chip(const QString &kind) const;

    mutable CustomChip *m_primary = nullptr;
    mutable CustomChip *m_default = nullptr;
};
