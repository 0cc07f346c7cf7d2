/*
 * Shows partner rows through column descriptions: each cell's text comes from that column's
 * function applied to the row, at the time the view asks. A chip column instead shows the status
 * label and gives the delegate the chip kind. Row storage and rowCount come from RecordRowsModel.
 */
#include "screens/partner/components/partner_table_model.h"

#include "screens/partner/common/partner_records.h"
#include "screens/partner/common/partner_labels.h"

using namespace Qt::StringLiterals;

PartnerTableModel::PartnerTableModel(QList<PartnerColumn> columns, QObject *parent)
    : RecordRowsModel(parent),
      m_columns(std::move(columns))
{}

int PartnerTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PartnerTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const PartnerColumn &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: {
        const QVariantMap row = record(index.row());
        const QString status = row.value(PartnerRecord::statusKey()).toString();
        // Display, tooltip and accessible text are all built from the same value: the status label
        // for a chip column, the column's text function otherwise.
        QString text = column.chip ? partnerStatusLabels().label(status) : column.text(row);
        // A chip cell gives no tooltip; the other two roles still get the label.
        if (role == Qt::ToolTipRole && column.chip)
            return {};
        // The two lines are joined for screen readers: "Acme\n(Kim)" becomes "Acme (Kim)".
        if (role == Qt::AccessibleTextRole)
            text.replace(u'\n', u' ');
        return text;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case ChipKindRole:
        if (!column.chip)
            return {};
        return partnerStatusChipKind(record(index.row()).value(PartnerRecord::statusKey()).toString());
    case RecordRole:
        return record(index.row());
    default:
        return {};
    }
}

QVariant PartnerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).header;
    if (role == Qt::AccessibleTextRole)
        return m_columns.at(section).chip ? u"거래상태"_s : m_columns.at(section).header;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
