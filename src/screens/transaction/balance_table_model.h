#pragma once

#include "kit/state/record_rows_model.h"
#include "kit/widgets/searchable_table_tab.h"

// One row per customer (view guest_balances): 거래처, 주문 합계, 입금 합계, 미수금, 최근 거래일. The
// figures sort as numbers, the day as a date.
class BalanceTableModel : public RecordRowsModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, OrderTotalColumn, DepositTotalColumn, ReceivableColumn, LastDayColumn, ColumnCount };
    enum Role {
        RecordRole = SearchableTableTab::RecordRole,
        SortRole = SearchableTableTab::SortRole,
    };

    using RecordRowsModel::RecordRowsModel;

    QString text(const QVariantMap &record, int column) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
