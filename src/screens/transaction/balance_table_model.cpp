/*
 * Turns each customer balance record from the inherited rows() into five table cells. text()
 * builds the shown string for a column, with "-" for a blank name, a figure that is not a whole
 * number, or an unreadable day. data() uses it for display and accessible text, and gives SortRole
 * a number or Julian day so sorting does not compare the text. RecordRole returns the whole
 * record.
 */
#include "screens/transaction/balance_table_model.h"

#include "screens/transaction/transaction.h"

#include "kit/state/row_values.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by column number: entry 0 is empty because NameColumn is not a figure, and entries 1 to
// 3 must stay in the order of OrderTotalColumn, DepositTotalColumn and ReceivableColumn.
const QString figureKeys[] = {QString(), u"order_total"_s, u"deposit_total"_s, u"receivable"_s};

// Only called for the three figure columns. Text that does not convert to an integer, such as
// empty text or "12.5", gives nothing.
std::optional<qint64> figure(const QVariantMap &record, int column)
{
    bool ok = false;
    const qint64 value = rowText(record, figureKeys[column]).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QString BalanceTableModel::text(const QVariantMap &record, int column) const
{
    switch (column) {
    case NameColumn: {
        const QString name = rowText(record, u"name"_s).trimmed();
        return name.isEmpty() ? u"-"_s : name;
    }
    case OrderTotalColumn:
    case DepositTotalColumn:
    case ReceivableColumn: {
        const std::optional<qint64> value = figure(record, column);
        // Ten-thousand won shows as "10,000원"; a non-number shows as "-".
        return value ? wonText(*value) : u"-"_s;
    }
    case LastDayColumn: {
        // rowDay reads only the first ten characters, so a time stamp still gives its date.
        const QDate day = rowDay(record, u"last_day"_s);
        return day.isValid() ? day.toString(Qt::ISODate) : u"-"_s;
    }
    default:
        return {};
    }
}

int BalanceTableModel::columnCount(const QModelIndex &parent) const
{
    // A flat table: no index has child columns.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BalanceTableModel::data(const QModelIndex &index, int role) const
{
    // A row past the end of rows() gives an empty value.
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const QVariantMap &record = rows().at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(record, column);
    case Qt::TextAlignmentRole:
        if (column == NameColumn)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(column == LastDayColumn ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
    case SortRole:
        switch (column) {
        case OrderTotalColumn:
        case DepositTotalColumn:
        case ReceivableColumn: {
            const std::optional<qint64> value = figure(record, column);
            // A figure that cannot be read gives an invalid value rather than 0, so it does not
            // sort as a zero balance.
            return value ? QVariant(*value) : QVariant();
        }
        case LastDayColumn: {
            const QDate day = rowDay(record, u"last_day"_s);
            return day.isValid() ? QVariant(day.toJulianDay()) : QVariant();
        }
        default:
            return {};
        }
    case RecordRole:
        return record;
    default:
        return {};
    }
}

QVariant BalanceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers{u"거래처"_s, u"주문 합계"_s, u"입금 합계"_s, u"미수금"_s, u"최근 거래일"_s};
    if (orientation != Qt::Horizontal || section < 0 || section >= headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags BalanceTableModel::flags(const QModelIndex &index) const
{
    // Cells can be selected but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
