#pragma once

#include "kit/state/record_rows_model.h"
#include "kit/widgets/searchable_table_tab.h"

#include <QString>

#include <functional>

// The products of one kind as table rows: No, 분류, 제품명, 품번, 색상, 단위, 단가 ("12,300원"),
// 최소, 공장, 상태 (a chip), 수정일. Sortable columns give their value under SortRole (the
// price and the minimum as numbers, the date as a time).
class ProductTableModel : public RecordRowsModel
{
    Q_OBJECT

public:
    enum Column {
        NoColumn,
        CategoryColumn,
        NameColumn,
        CodeColumn,
        ColorsColumn,
        UnitColumn,
        PriceColumn,
        MinQtyColumn,
        SupplierColumn,
        StatusColumn,
        UpdatedColumn,
        ColumnCount
    };
    enum Role {
        RecordRole = SearchableTableTab::RecordRole,
        // The status chip's kind, as the partner chips read it.
        ChipKindRole,
        SortRole = SearchableTableTab::SortRole,
    };

    // supplierName: the company name of a supplier id ("" for none).
    explicit ProductTableModel(std::function<QString(const QString &)> supplierName, QObject *parent = nullptr);

    // The text of a cell as the table shows it.
    QString text(const QVariantMap &record, int column) const;
    // Redraws the factory column (the supplier names were read again).
    void suppliersChanged();

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::function<QString(const QString &)> m_supplierName;
};
