/*
 * Turns stored order and deposit rows into a customer's running ledger. ledgerItems maps the rows
 * to items, buildLedger sorts them and carries the balance forward, and ledgerTexts formats the
 * result as the cells that the table, the spreadsheet and the printout share. Orders add to what
 * is owed and deposits take from it.
 */
#include "screens/transaction/transaction_ledger.h"

#include "screens/transaction/transaction.h"
#include "screens/transaction/transaction_labels.h"

#include "kit/state/row_values.h"
#include "utils/parse_timestamp.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

Ledger buildLedger(QList<LedgerItem> items, const QDate &first, const QDate &last)
{
    // Sorted by day, then by timestamp when both are valid and differ, then with orders before
    // deposits. For an order and a deposit on the same day with no usable timestamps, the balance
    // rises before it falls. The stable sort keeps input order among equal items.
    std::stable_sort(items.begin(), items.end(), [](const LedgerItem &a, const LedgerItem &b) {
        if (a.day != b.day)
            return a.day < b.day;
        if (a.at.isValid() && b.at.isValid() && a.at != b.at)
            return a.at < b.at;
        return a.isOrder && !b.isOrder;
    });
    Ledger ledger;
    qint64 balance = 0;
    for (const LedgerItem &item : std::as_const(items)) {
        const qint64 ordered = item.isOrder ? item.amount : 0;
        const qint64 deposited = item.isOrder ? 0 : item.amount;
        // Items before first only build the opening balance, and the running balance starts from
        // it: an order of 100,000 and a deposit of 30,000 before first give 70,000, so an order of
        // 50,000 inside the span shows 120,000.
        if (first.isValid() && item.day < first) {
            ledger.opening += ordered - deposited;
            balance = ledger.opening;
            continue;
        }
        // Items after last count toward neither the lines nor the totals.
        if (last.isValid() && item.day > last)
            continue;
        balance += ordered - deposited;
        ledger.orderedTotal += ordered;
        ledger.depositedTotal += deposited;
        ledger.lines.append({item, ordered, deposited, balance});
    }
    // Equals the balance of the last line, or the opening balance when the span has no lines.
    ledger.closing = ledger.opening + ledger.orderedTotal - ledger.depositedTotal;
    return ledger;
}

QList<LedgerItem> ledgerItems(const QList<QVariantMap> &orders, const QList<QVariantMap> &deposits)
{
    // Order days are counted in Seoul time whatever the machine's zone; the zone is built once
    // because it is static.
    static const QTimeZone korea(QByteArrayLiteral("Asia/Seoul"));
    QList<LedgerItem> items;
    // Every order's number is recorded, cancelled ones included, so a deposit that names a
    // cancelled order still shows its number.
    QHash<QString, QString> numbers;
    for (const QVariantMap &order : orders) {
        numbers.insert(rowText(order, u"id"_s), rowText(order, u"order_no"_s));
        if (rowText(order, u"status"_s) == u"cancelled"_s)
            continue;
        const std::optional<QDateTime> at = parseTimestamp(order.value(u"ordered_at"_s));
        LedgerItem item;
        item.isOrder = true;
        // A timestamp that does not parse leaves both the time and the day invalid.
        item.at = at ? *at : QDateTime();
        item.day = at ? at->toTimeZone(korea).date() : QDate();
        item.reference = rowText(order, u"order_no"_s);
        item.detail = rowText(rowObject(order, u"summary"_s), u"text"_s);
        item.amount = rowText(order, u"total_amount"_s).toLongLong();
        items.append(item);
    }
    for (const QVariantMap &deposit : deposits) {
        // Rows of any other kind, such as withdrawals, are skipped.
        if (rowText(deposit, Transaction::kindKey()) != transactionDeposit())
            continue;
        const std::optional<QDateTime> at = parseTimestamp(deposit.value(Transaction::createdAtKey()));
        LedgerItem item;
        // A deposit's day is its occurred-on date, while its creation time only orders it among
        // items of the same day.
        item.day = rowDay(deposit, Transaction::occurredOnKey());
        item.at = at ? *at : QDateTime();
        const QString method = transactionMethods().label(rowText(deposit, Transaction::methodKey()));
        item.reference = method;
        QStringList detail;
        const QString orderNo = numbers.value(rowText(deposit, Transaction::orderIdKey()));
        if (!orderNo.isEmpty())
            detail << u"주문 "_s + orderNo;
        const QString memo = rowText(deposit, Transaction::memoKey()).trimmed();
        if (!memo.isEmpty())
            detail << memo;
        // For example "주문 <number> · <memo>", or either part alone.
        item.detail = detail.join(u" · "_s);
        // A deposit without a readable amount counts as 0.
        item.amount = rowAmount(deposit).value_or(0);
        items.append(item);
    }
    return items;
}

QStringList ledgerHeaders()
{
    return {u"일자"_s, u"구분"_s, u"내용"_s, u"주문금액"_s, u"입금액"_s, u"잔액"_s};
}

QList<QStringList> ledgerTexts(const Ledger &ledger, bool withOpening)
{
    // Groups the absolute value and puts "-" in front of a negative one, so -1234000 becomes
    // "-1,234,000".
    const auto won = [](qint64 value) { return groupedAmount(QString::number(value < 0 ? -value : value)).prepend(value < 0 ? u"-"_s : QString()); };
    QList<QStringList> rows;
    if (withOpening)
        rows.append({QString(), u"이월"_s, u"기간 전 잔액"_s, QString(), QString(), won(ledger.opening)});
    for (const LedgerLine &line : ledger.lines) {
        QStringList content;
        if (!line.item.reference.isEmpty())
            content << line.item.reference;
        if (!line.item.detail.isEmpty())
            content << line.item.detail;
        // An invalid day shows as "-", and a zero amount leaves its cell blank; the balance is
        // always shown.
        rows.append({line.item.day.isValid() ? line.item.day.toString(Qt::ISODate) : u"-"_s,
                     line.item.isOrder ? u"주문"_s : u"입금"_s, content.join(u" · "_s),
                     line.ordered ? won(line.ordered) : QString(), line.deposited ? won(line.deposited) : QString(),
                     won(line.balance)});
    }
    return rows;
}
