#include "partner_chip_delegate.h"

#include "partner_table_model.h"

#include "ui/custom_chip.h"

#include <QApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

PartnerChipDelegate::PartnerChipDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

PartnerChipDelegate::~PartnerChipDelegate()
{
    delete m_primary;
    delete m_default;
}

CustomChip *PartnerChipDelegate::chip(const QString &kind) const
{
    // One hidden chip per kind, relabelled for each cell it draws.
    CustomChip *&chip = kind == u"primary"_s ? m_primary : m_default;
    if (!chip) {
        chip = new CustomChip(kind == u"primary"_s ? u"primary"_s : u"default"_s, QString());
        chip->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return chip;
}

void PartnerChipDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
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
    CustomChip *view = chip(index.data(PartnerTableModel::ChipKindRole).toString());
    view->setText(label);
    view->resize(view->sizeHint());
    const QRect cell = option.rect;
    const QPoint at(cell.x() + (cell.width() - view->width()) / 2, cell.y() + (cell.height() - view->height()) / 2);
    painter->save();
    view->render(painter, at, QRegion(), QWidget::DrawChildren);
    painter->restore();
}
