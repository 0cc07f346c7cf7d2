#pragma once

#include "kit/state/record_rows_model.h"
#include "kit/widgets/searchable_table_tab.h"

#include <QString>

#include <functional>

// The period's entries as table rows: 거래일, 구분 (a chip), 거래처, 금액 ("1,234,000원"), 방법,
// 주문번호, 메모, 등록자. Sortable columns give their value under SortRole (the amount as a number,
// the day as a date).
class TransactionTableModel : public RecordRowsModel
{
    Q_OBJECT

public:
    enum Column {
        DayColumn,
        KindColumn,
        PartnerColumn,
        AmountColumn,
        MethodColumn,
        OrderColumn,
        MemoColumn,
        AuthorColumn,
        ColumnCount
    };
    enum Role {
        RecordRole = SearchableTableTab::RecordRole,
        // The chip's colour (a QColor) in the kind column.
        ChipColorRole = Qt::UserRole + 2,
        SortRole = SearchableTableTab::SortRole,
    };

    // orderNo: an order's number by id; adminName: an administrator's name by id.
    TransactionTableModel(std::function<QString(const QString &)> orderNo,
                          std::function<QString(const QString &)> adminName, QObject *parent = nullptr);

    // The text of a cell as the table shows it.
    QString text(const QVariantMap &record, int column) const;
    // Redraws the columns that show looked-up names (read again).
    void namesChanged();

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::function<QString(const QString &)> m_orderNo;
    std::function<QString(const QString &)> m_adminName;
};
