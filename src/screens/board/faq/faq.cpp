/*
 * Converts between stored "faqs" rows and Faq values, and parses the sort number the dialog shows
 * as text.
 */
#include "screens/board/faq/faq.h"

#include "kit/state/record_id.h"
#include "kit/state/row_values.h"

namespace {

// Whole numbers arrive as 64-bit integers; written back in decimal they survive a re-save.
QString orderText(const QVariant &order)
{
    if (isBlankValue(order))
        return {};
    // Example: a stored 3000000.0 gives "3000000"; the default format would give "3e+06", which
    // parseFaqOrder rejects.
    if (order.typeId() == QMetaType::Double)
        return QString::number(order.toDouble(), 'f', 0);
    return QString::number(order.toLongLong());
}

} // namespace

std::optional<qint64> parseFaqOrder(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype start = 0;
    if (trimmed.startsWith(u'+') || trimmed.startsWith(u'-'))
        start = 1;
    if (trimmed.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// A row with no usable id gives a Faq whose id is a null QVariant.
Faq Faq::fromRow(const QVariantMap &row)
{
    Faq faq;
    // Missing, null and "" alike: a FAQ not stored yet.
    if (hasRecordId(row))
        faq.id = row.value(QStringLiteral("id"));
    faq.visibility = rowText(row, visibilityKey());
    faq.order = orderText(row.value(orderKey()));
    faq.question = rowText(row, questionKey());
    faq.answer = rowText(row, answerKey());
    return faq;
}

QVariantMap Faq::toRow() const
{
    // Order text that does not parse, e.g. "abc" or "", is written as null.
    const std::optional<qint64> number = orderNumber();
    return {{visibilityKey(), visibility},
            {orderKey(), number ? QVariant(*number) : QVariant::fromValue(nullptr)},
            {questionKey(), question},
            {answerKey(), answer}};
}
