/*
 * Shows the records of RecordRowsModel as eight columns. text() formats each cell and puts "-"
 * where a value is missing. data() serves that text, the tooltips, the alignment, the kind chip's
 * colour, the sort keys and the whole record. Order numbers and admin names come from the lookup
 * functions given to the constructor, so namesChanged() tells the view to redraw those two
 * columns.
 */
#include "screens/transaction/transaction_table_model.h"

#include "screens/transaction/transaction.h"
#include "screens/transaction/transaction_labels.h"

#include "kit/state/row_values.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

using namespace Qt::StringLiterals;

namespace {

// A label of the list, else the stored code, else "-".
QString labelOr(const ChoiceLabels &labels, const QString &code)
{
    // A null label means the list has no entry for the code: an unknown code "X" is shown as "X",
    // and an empty code as "-".
    const QString label = labels.label(code);
    if (!label.isNull())
        return label;
    return code.isEmpty() ? u"-"_s : code;
}

QString orDash(const QString &text)
{
    // Whitespace-only text counts as empty, but any other text is returned as it came, untrimmed.
    return text.trimmed().isEmpty() ? u"-"_s : text;
}

} // namespace

TransactionTableModel::TransactionTableModel(std::function<QString(const QString &)> orderNo,
                                             std::function<QString(const QString &)> adminName, QObject *parent)
    : RecordRowsModel(parent), m_orderNo(std::move(orderNo)), m_adminName(std::move(adminName))
{}

void TransactionTableModel::namesChanged()
{
    // With no rows, index(-1, …) would make an invalid range, so nothing is emitted.
    if (rows().isEmpty())
        return;
    // Two ranges, because a single range from OrderColumn to AuthorColumn would also cover
    // MemoColumn.
    Q_EMIT dataChanged(index(0, OrderColumn), index(int(rows().size()) - 1, OrderColumn));
    Q_EMIT dataChanged(index(0, AuthorColumn), index(int(rows().size()) - 1, AuthorColumn));
}

QString TransactionTableModel::text(const QVariantMap &record, int column) const
{
    switch (column) {
    case DayColumn: {
        const QDate day = rowDay(record, Transaction::occurredOnKey());
        // A readable day is shown in ISO form; otherwise the stored text, or "-".
        return day.isValid() ? day.toString(Qt::ISODate) : orDash(rowText(record, Transaction::occurredOnKey()));
    }
    case KindColumn:
        return labelOr(transactionKinds(), rowText(record, Transaction::kindKey()));
    case PartnerColumn:
        return orDash(rowText(record, Transaction::partnerNameKey()));
    case AmountColumn: {
        const std::optional<qint64> amount = rowAmount(record);
        return amount ? wonText(*amount) : u"-"_s;
    }
    case MethodColumn:
        return labelOr(transactionMethods(), rowText(record, Transaction::methodKey()));
    case OrderColumn: {
        const QString id = rowText(record, Transaction::orderIdKey());
        // No order id, or no lookup, or a lookup with no number, all show "-".
        if (id.isEmpty())
            return u"-"_s;
        const QString number = m_orderNo ? m_orderNo(id) : QString();
        return number.isEmpty() ? u"-"_s : number;
    }
    case MemoColumn:
        return orDash(rowText(record, Transaction::memoKey()));
    case AuthorColumn: {
        // The created-by id is passed even when it is empty; an empty name shows "-".
        const QString name = m_adminName ? m_adminName(rowText(record, Transaction::createdByKey())) : QString();
        return orDash(name);
    }
    default:
        return {};
    }
}

int TransactionTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransactionTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end give an empty value.
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const QVariantMap &record = rows().at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(record, column);
    case Qt::ToolTipRole:
        // Only the memo and partner cells have tooltips.
        return column == MemoColumn || column == PartnerColumn ? QVariant(text(record, column)) : QVariant();
    case Qt::TextAlignmentRole:
        // Amounts are right-aligned, memos left-aligned, and everything else is centred.
        if (column == AmountColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(column == MemoColumn ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    case ChipColorRole: {
        if (column != KindColumn)
            return {};
        // The colour follows the theme mode in force at each call: the primary colour for
        // deposits, the error colour for withdrawals, and grey for any other kind.
        const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
        const QString kind = rowText(record, Transaction::kindKey());
        if (kind == transactionDeposit())
            return scheme.primary;
        if (kind == transactionWithdrawal())
            return scheme.error;
        return QColor(0x9E, 0x9E, 0x9E);
    }
    case SortRole:
        switch (column) {
        // The Julian day number makes dates sort as numbers; an unreadable day gives an empty
        // value.
        case DayColumn: {
            const QDate day = rowDay(record, Transaction::occurredOnKey());
            return day.isValid() ? QVariant(day.toJulianDay()) : QVariant();
        }
        case AmountColumn: {
            const std::optional<qint64> amount = rowAmount(record);
            return amount ? QVariant(*amount) : QVariant();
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

QVariant TransactionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The headers follow the Column enum's order.
    static const QStringList headers{u"거래일"_s, u"구분"_s, u"거래처"_s, u"금액"_s,
                                     u"방법"_s,   u"주문번호"_s, u"메모"_s, u"등록자"_s};
    if (orientation != Qt::Horizontal || section < 0 || section >= headers.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return headers.at(section);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags TransactionTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
