/*
 * Turns order records held by RecordRowsModel into the table's cells, tool tips, alignment, sort
 * keys and check states. text() is the one source of shown strings and serves DisplayRole,
 * AccessibleTextRole and ToolTipRole alike. SortRole instead gives raw numbers, epoch milliseconds
 * or a status rank, so sorting never compares formatted text. Check marks live in m_checked keyed
 * by each row's id, not its row index, and every change emits dataChanged for the check column and
 * then checkedChanged. The payment text comes from the callback given at construction, and
 * paymentsChanged repaints that column.
 */
#include "screens/order/order_table_model.h"

#include "screens/order/order_labels.h"
#include "screens/order/record/order.h"

#include "kit/state/row_values.h"
#include "utils/parse_timestamp.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// A null label means the code is unknown, and the raw code is shown instead. An empty code shows
// "-".
QString labelOr(const ChoiceLabels &labels, const QString &code)
{
    const QString label = labels.label(code);
    if (!label.isNull())
        return label;
    return code.isEmpty() ? u"-"_s : code;
}

// A missing key or a non-numeric value gives 0 through toLongLong.
qint64 wholeOf(const QVariantMap &record, const QString &key)
{
    return record.value(key).toLongLong();
}

} // namespace

OrderTableModel::OrderTableModel(std::function<QString(const QVariantMap &)> paymentLabel, QObject *parent)
    : RecordRowsModel(parent), m_paymentLabel(std::move(paymentLabel))
{}

// English/US grouping puts in comma separators: 1234000 becomes "1,234,000원".
QString OrderTableModel::wonText(qint64 won)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(won) + u"원"_s;
}

QString OrderTableModel::deliveryText(const QVariantMap &record)
{
    const OrderDelivery delivery = OrderDelivery::fromRow(rowObject(record, u"delivery"_s));
    const QString type = orderDeliveryTypes().label(delivery.type);
    // An empty or unknown delivery type shows "-", whatever branch or address is stored.
    if (type.isNull())
        return u"-"_s;
    // Freight shows the type label followed by the branch, or the label alone when no branch is
    // stored.
    if (delivery.type == orderDeliveryFreight())
        return delivery.branch.isEmpty() ? type : type + u" "_s + delivery.branch;
    if (delivery.type == orderDeliveryParcel()) {
        // The city: the address's first word ("서울특별시 강남구 ..." gives "서울특별시").
        const QString city = delivery.roadAddress.section(u' ', 0, 0, QString::SectionSkipEmpty);
        return city.isEmpty() ? type : type + u" "_s + city;
    }
    return type;
}

QString OrderTableModel::text(const QVariantMap &record, int column) const
{
    switch (column) {
    case NumberColumn:
        return rowText(record, Order::orderNoKey());
    case OrderedColumn: {
        // A missing or unparseable time shows "-". A valid one is converted to orderTimeZone
        // before formatting.
        const std::optional<QDateTime> at = parseTimestamp(record.value(Order::orderedAtKey()));
        return at ? at->toTimeZone(orderTimeZone()).toString(u"yy-MM-dd HH:mm"_s) : u"-"_s;
    }
    case CustomerColumn: {
        const QString name = rowText(rowObject(record, u"customer"_s), u"name"_s);
        return name.isEmpty() ? u"-"_s : name;
    }
    case ItemsColumn: {
        const QString summary = rowText(rowObject(record, u"summary"_s), u"text"_s);
        return summary.isEmpty() ? u"-"_s : summary;
    }
    case PiecesColumn:
        // A missing summary or pieces value shows "0", not "-".
        return QString::number(wholeOf(rowObject(record, u"summary"_s), u"pieces"_s));
    case TotalColumn:
        return wonText(wholeOf(record, u"total_amount"_s));
    case DeliveryColumn:
        return deliveryText(record);
    case DueColumn: {
        const QString due = rowText(record, Order::dueDateKey());
        const QDate day = QDate::fromString(due, Qt::ISODate);
        // A due date that isn't ISO is shown exactly as stored. Only an empty one becomes "-".
        return day.isValid() ? day.toString(u"yy-MM-dd"_s) : (due.isEmpty() ? u"-"_s : due);
    }
    case StatusColumn:
        return labelOr(orderStatuses(), rowText(record, Order::statusKey()));
    case PaymentColumn: {
        // Both a missing callback and an empty answer (payment still unknown) show "-".
        const QString label = m_paymentLabel ? m_paymentLabel(record) : QString();
        return label.isEmpty() ? u"-"_s : label;
    }
    default:
        return {};
    }
}

void OrderTableModel::setChecked(const QString &id, bool checked)
{
    // Empty ids are never tracked. A call that would not change the set returns early, so a repeat
    // fires no signal.
    if (id.isEmpty() || m_checked.contains(id) == checked)
        return;
    if (checked)
        m_checked.insert(id);
    else
        m_checked.remove(id);
    // No id-to-row map is kept, so every row is scanned; if two rows share an id, both are
    // repainted.
    for (int r = 0; r < rows().size(); ++r) {
        if (rowText(rows().at(r), u"id"_s) == id) {
            const QModelIndex cell = index(r, CheckColumn);
            Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
        }
    }
    Q_EMIT checkedChanged();
}

void OrderTableModel::clearChecked()
{
    if (m_checked.isEmpty())
        return;
    m_checked.clear();
    // One dataChanged covers the whole check column. It is skipped with no rows, because index(0,
    // ...) would then be invalid.
    if (!rows().isEmpty())
        Q_EMIT dataChanged(index(0, CheckColumn), index(int(rows().size()) - 1, CheckColumn), {Qt::CheckStateRole});
    Q_EMIT checkedChanged();
}

void OrderTableModel::paymentsChanged()
{
    // No role list is passed, so views refresh every role of the payment cells.
    if (!rows().isEmpty())
        Q_EMIT dataChanged(index(0, PaymentColumn), index(int(rows().size()) - 1, PaymentColumn));
}

int OrderTableModel::columnCount(const QModelIndex &parent) const
{
    // A flat table: child indexes have no columns.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OrderTableModel::data(const QModelIndex &index, int role) const
{
    // Guards against a stale index left over after the rows shrink.
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const QVariantMap &record = rows().at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(record, column);
    case Qt::AccessibleTextRole:
        // The check column has no text, so screen readers hear its state as words.
        if (column == CheckColumn)
            return m_checked.contains(rowText(record, u"id"_s)) ? u"선택됨"_s : u"선택 안 됨"_s;
        return text(record, column);
    case Qt::CheckStateRole:
        if (column != CheckColumn)
            return {};
        // Checks follow the id, so re-reading or re-sorting the rows keeps them on the same
        // orders.
        return m_checked.contains(rowText(record, u"id"_s)) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        return column == ItemsColumn || column == DeliveryColumn || column == CustomerColumn
                   ? QVariant(text(record, column))
                   : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(column == TotalColumn ? Qt::AlignRight | Qt::AlignVCenter
                        : column == ItemsColumn || column == CustomerColumn || column == DeliveryColumn
                            ? Qt::AlignLeft | Qt::AlignVCenter
                            : Qt::AlignCenter);
    case ChipKindRole:
        return column == StatusColumn ? orderStatusChipKind(rowText(record, Order::statusKey())) : QString();
    case SortRole:
        switch (column) {
        case OrderedColumn: {
            const std::optional<QDateTime> at = parseTimestamp(record.value(Order::orderedAtKey()));
            // A row without a valid time gives an invalid QVariant as its sort key.
            return at ? QVariant(at->toMSecsSinceEpoch()) : QVariant();
        }
        case PiecesColumn:
            return wholeOf(rowObject(record, u"summary"_s), u"pieces"_s);
        case TotalColumn:
            return wholeOf(record, u"total_amount"_s);
        case StatusColumn: {
            // In the work's order: 접수, 제작중, 출고, 취소.
            const QString status = rowText(record, Order::statusKey());
            const QList<ChoiceItem> &items = orderStatuses().items();
            for (int i = 0; i < items.size(); ++i)
                if (items.at(i).code == status)
                    return i;
            // An unknown status ranks items.size(), which sorts it after every known status.
            return int(items.size());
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

bool OrderTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the check column accepts data, and only through CheckStateRole. PartiallyChecked is not
    // equal to Qt::Checked, so it counts as unchecked.
    if (!index.isValid() || index.column() != CheckColumn || role != Qt::CheckStateRole)
        return false;
    setChecked(rowText(record(index.row()), u"id"_s), value.toInt() == Qt::Checked);
    return true;
}

QVariant OrderTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The check column has no header, so an export leaves it out.
    static const QStringList headers{QString(), u"주문번호"_s, u"접수일시"_s, u"거래처"_s, u"품목"_s, u"수량"_s,
                                     u"합계금액"_s, u"배송"_s, u"출고예정일"_s, u"상태"_s, u"입금"_s};
    // Vertical headers and out-of-range sections return nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= headers.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return headers.at(section);
    case Qt::AccessibleTextRole:
        // The blank check header still gets a spoken name.
        return section == CheckColumn ? u"선택"_s : headers.at(section);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags OrderTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Cells are selectable but never editable. Only the check column adds the user-checkable flag.
    if (index.column() == CheckColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
