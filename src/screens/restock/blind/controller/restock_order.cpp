#include "restock_order.h"

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// A missing or null column reads as "".
QString textOf(const QVariantMap &row, const QString &key)
{
    const QVariant value = row.value(key);
    return value.isNull() ? QString() : value.toString();
}

bool startsWithDigit(const QString &text)
{
    return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
}

// QString::compare is not guaranteed to be a plain code-unit comparison across Qt versions
// (surrogate pairs), so compare the raw UTF-16 units ourselves.
int compareUnits(const QString &a, const QString &b)
{
    const std::u16string_view va(QStringView(a).utf16(), size_t(a.size()));
    const std::u16string_view vb(QStringView(b).utf16(), size_t(b.size()));
    return va.compare(vb);
}

} // namespace

bool restockLessThan(const QVariantMap &a, const QVariantMap &b)
{
    const QString dateA = textOf(a, u"date"_s);
    const QString dateB = textOf(b, u"date"_s);
    const bool digitA = startsWithDigit(dateA);
    const bool digitB = startsWithDigit(dateB);
    if (digitA != digitB)
        return digitB;
    if (const int byDate = compareUnits(dateA, dateB); byDate != 0)
        return byDate < 0;
    return compareUnits(textOf(a, u"name"_s), textOf(b, u"name"_s)) < 0;
}

void sortRestocks(QList<QVariantMap> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), restockLessThan);
}
