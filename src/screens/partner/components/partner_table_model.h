#pragma once

#include "kit/state/record_rows_model.h"
#include "kit/widgets/searchable_table_tab.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

// One column of a partner list: its header, its width (0: the rest of the table's width) and
// the text of a cell, lines joined by '\n'. A chip column shows the status chip instead.
struct PartnerColumn
{
    QString header;
    int width = 0;
    std::function<QString(const QVariantMap &)> text;
    bool chip = false;
};

// The rows of a partner list as the tab shows them, in the list's order. Cell texts are made
// when a cell is drawn, so a long list costs nothing up front and relative dates stay current.
class PartnerTableModel : public RecordRowsModel
{
    Q_OBJECT

public:
    enum Role {
        RecordRole = SearchableTableTab::RecordRole,
        // The chip column: "primary" or "default".
        ChipKindRole,
    };

    explicit PartnerTableModel(QList<PartnerColumn> columns, QObject *parent = nullptr);

    const QList<PartnerColumn> &columns() const { return m_columns; }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<PartnerColumn> m_columns;
};
