/*
 * Presents the rows of RecordRowsModel as five columns: an inert check box, a row number, the
 * category's label, the name and the date text. Rows whose date is exactly 단종 or 품절 are drawn in
 * the highlight colour from the category column onward. setHighlightColor repaints only those
 * columns when the colour changes.
 */
#include "screens/restock/blind/restock_blind_table_model.h"

#include "screens/restock/blind/controller/blind_categories.h"
#include "screens/restock/blind/restock_blind_entry.h"

using namespace Qt::StringLiterals;

RestockBlindTableModel::RestockBlindTableModel(QObject *parent) : RecordRowsModel(parent) {}

void RestockBlindTableModel::setHighlightColor(const QColor &color)
{
    // An unchanged colour returns early, so views get no needless dataChanged.
    if (m_highlight == color)
        return;
    m_highlight = color;
    // With no rows, index(-1, DateColumn) would be invalid, so nothing is emitted; otherwise the
    // range spans every row, category through date.
    if (!rows().isEmpty())
        Q_EMIT dataChanged(index(0, CategoryColumn), index(int(rows().size()) - 1, DateColumn),
                           {Qt::ForegroundRole});
}

bool RestockBlindTableModel::isUnavailable(const QVariantMap &row)
{
    const QString date = row.value(RestockEntry::dateKey()).toString();
    // Only exact matches count: " 단종" with a space or "단종 예정" is not highlighted.
    return date == u"단종"_s || date == u"품절"_s;
}

int RestockBlindTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RestockBlindTableModel::text(int row, int column) const
{
    const QVariantMap &record = rows().at(row);
    switch (column) {
    case NoColumn:
        // The number is the row's position in the model, 1-based, not a stored id: row 0 shows
        // "1".
        return QString::number(row + 1);
    case CategoryColumn: {
        const QString label =
            blindCategories().label(record.value(RestockEntry::categoryKey()).toString());
        // A code that label() returns a null string for, such as one outside blindCategories(),
        // shows as "-".
        return label.isNull() ? u"-"_s : label;
    }
    case NameColumn:
        return record.value(RestockEntry::nameKey()).toString();
    case DateColumn:
        return record.value(RestockEntry::dateKey()).toString();
    default:
        return {};
    }
}

QVariant RestockBlindTableModel::data(const QModelIndex &index, int role) const
{
    // Rows at or beyond rows().size() return nothing, guarding against an index from a view that
    // has not caught up with setRows.
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The check column has no display text but has an accessible name, so assistive tools
        // announce it.
        if (column == CheckColumn)
            return role == Qt::AccessibleTextRole ? QVariant(u"선택"_s) : QVariant();
        return text(index.row(), column);
    case Qt::CheckStateRole:
        // Selecting a row opens it in the dialog; the box itself is never ticked.
        return column == CheckColumn ? QVariant(Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
    case Qt::ForegroundRole:
        // column >= CategoryColumn covers category, name and date. An invalid default colour means
        // no highlight, as before setHighlightColor is first called.
        if (column >= CategoryColumn && m_highlight.isValid()
            && isUnavailable(rows().at(index.row())))
            return m_highlight;
        return {};
    // Returns the whole row map, which the tab uses to open the record.
    case RecordRole:
        return rows().at(index.row());
    default:
        return {};
    }
}

QVariant RestockBlindTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NoColumn:
        return u"No"_s;
    case CategoryColumn:
        return u"분류"_s;
    case NameColumn:
        return u"제품명"_s;
    case DateColumn:
        return u"재입고날짜"_s;
    default:
        return QString();
    }
}

Qt::ItemFlags RestockBlindTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsUserCheckable is not set, so clicking the box never changes its state.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
