/*
 * Converts between stored rows of the transactions table and Transaction, which holds values as
 * form text. fromRow turns stored values into form text: an ISO day, and amounts grouped by
 * thousands. toRow turns the text back into columns, with nulls for empty links and unreadable
 * numbers. parseAmount checks a typed amount; groupedAmount and wonText format numbers; rowAmount
 * and rowDay read one value from a row.
 */
#include "screens/transaction/transaction.h"

#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QVariant nullIfEmpty(const QString &text)
{
    // A null QVariant makes the column null instead of an empty string.
    return text.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(text);
}

} // namespace

Transaction Transaction::fromRow(const QVariantMap &row)
{
    Transaction entry;
    // Without a record id, id stays null and the form treats the entry as new.
    if (hasRecordId(row))
        entry.id = row.value(idKey());
    const QDate day = rowDay(row, occurredOnKey());
    // A day that cannot be read is kept as raw text so the date check rejects it visibly.
    entry.occurredOn = day.isValid() ? day.toString(Qt::ISODate) : rowText(row, occurredOnKey());
    entry.kind = rowText(row, kindKey());
    entry.partnerType = rowText(row, partnerTypeKey());
    entry.partnerId = rowText(row, partnerIdKey());
    entry.partnerName = rowText(row, partnerNameKey());
    const QString amount = rowText(row, amountKey());
    // Only a whole number is grouped; anything else shows as stored so validation names it.
    static const QRegularExpression digits(u"^\\d+$"_s);
    // "1234000" becomes "1,234,000"; "12.5" stays "12.5".
    entry.amount = digits.match(amount).hasMatch() ? groupedAmount(amount) : amount;
    entry.method = rowText(row, methodKey());
    entry.orderId = rowText(row, orderIdKey());
    entry.memo = rowText(row, memoKey());
    return entry;
}

QVariantMap Transaction::toRow() const
{
    const std::optional<qint64> value = parseAmount(amount);
    bool numeric = false;
    // An empty or non-numeric order id is written as null.
    const qint64 order = orderId.toLongLong(&numeric);
    return {
        {occurredOnKey(), occurredOn},
        {kindKey(), kind},
        {partnerTypeKey(), nullIfEmpty(partnerType)},
        {partnerIdKey(), nullIfEmpty(partnerId)},
        {partnerNameKey(), partnerName},
        {amountKey(), value ? QVariant(*value) : QVariant::fromValue(nullptr)},
        {methodKey(), method},
        {orderIdKey(), numeric ? QVariant(order) : QVariant::fromValue(nullptr)},
        {memoKey(), memo},
    };
}

std::optional<qint64> parseAmount(const QString &text)
{
    // Accepts correctly grouped digits such as "1,234,000" or plain digits such as "1234000";
    // "12,34" fails.
    static const QRegularExpression shape(u"^(\\d{1,3}(,\\d{3})*|\\d+)$"_s);
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return std::nullopt;
    QString digits = trimmed;
    digits.remove(u',');
    // Longer than the largest amount: refused before it could overflow.
    if (digits.size() > 12)
        return std::nullopt;
    const qint64 value = digits.toLongLong();
    // minAmount is 1, so "0" is refused.
    if (value < Transaction::minAmount || value > Transaction::maxAmount)
        return std::nullopt;
    return value;
}

QString groupedAmount(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    // Leading zeros would read as another number than the one grouped.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    // Commas are inserted from the right: "1234567" becomes "1234,567" at 4, then "1,234,567" at
    // 1.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

QString wonText(qint64 amount)
{
    // The digits are grouped without the sign, and the sign is added in front: -5000 becomes
    // "-5,000원".
    const QString grouped = groupedAmount(QString::number(amount < 0 ? -amount : amount));
    return (amount < 0 ? u"-"_s : QString()) + grouped + u"원"_s;
}

std::optional<qint64> rowAmount(const QVariantMap &row)
{
    bool ok = false;
    const qint64 value = rowText(row, Transaction::amountKey()).toLongLong(&ok);
    // Text that is not a whole number, or is empty, gives nothing.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QDate rowDay(const QVariantMap &row, const QString &key)
{
    const QString text = rowText(row, key);
    // Only the first ten characters are parsed, the yyyy-MM-dd part of a time stamp.
    return QDate::fromString(text.left(10), Qt::ISODate);
}
