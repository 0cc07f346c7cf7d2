#pragma once

#include "kit/state/record_rows_model.h"
#include "kit/widgets/searchable_table_tab.h"

#include <QColor>
#include <QList>
#include <QVariantMap>

// The blind restock list as table rows: an always-empty selection check box, "No", "분류",
// "제품명", "재입고날짜". Discontinued and sold-out entries are drawn in the error colour,
// except their "No" cell.
class RestockBlindTableModel : public RecordRowsModel
{
    Q_OBJECT

public:
    enum Column { CheckColumn, NoColumn, CategoryColumn, NameColumn, DateColumn, ColumnCount };
    // The record of a row, for views that open it.
    static constexpr int RecordRole = SearchableTableTab::RecordRole;

    explicit RestockBlindTableModel(QObject *parent = nullptr);

    void setHighlightColor(const QColor &color);

    // True for the dates whose entries are highlighted.
    static bool isUnavailable(const QVariantMap &row);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString text(int row, int column) const;

    QColor m_highlight;
};
