#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariantMap>

// The rows of a list table, one record each. setRows changes only what differs from the rows
// shown (rows keyed by id: inserted, removed, changed), so a view keeps its selection, its
// scroll position and a search in force when a list is read again or one row changes.
class RecordRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // A row whose id came earlier in rows is dropped: the model holds each id once.
    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    // Empty for a row outside the model.
    QVariantMap record(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;

private:
    QList<QVariantMap> m_rows;
};
