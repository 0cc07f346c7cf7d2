#include "screens/restock/blind/controller/restock_order.h"

#include "screens/restock/blind/restock_blind_entry.h"

#include "kit/state/record_id.h"

#include <algorithm>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What the order looks at in one row.
struct RestockKey
{
    bool dated = false;
    QString date;
    QString name;
};

// A missing or null column reads as "".
QString textOf(const QVariantMap &row, const QString &key)
{
    const QVariant value = row.value(key);
    return isBlankValue(value) ? QString() : value.toString();
}

RestockKey keyOf(const QVariantMap &row)
{
    RestockKey key{false, textOf(row, RestockEntry::dateKey()), textOf(row, RestockEntry::nameKey())};
    key.dated = !key.date.isEmpty() && key.date.front() >= u'0' && key.date.front() <= u'9';
    return key;
}

// QString::compare is not promised to be a plain code-unit comparison across Qt versions
// (surrogate pairs), so compare the raw UTF-16 units ourselves.
int compareUnits(const QString &a, const QString &b)
{
    const std::u16string_view va(QStringView(a).utf16(), size_t(a.size()));
    const std::u16string_view vb(QStringView(b).utf16(), size_t(b.size()));
    return va.compare(vb);
}

bool keyLess(const RestockKey &a, const RestockKey &b)
{
    if (a.dated != b.dated)
        return b.dated;
    if (const int byDate = compareUnits(a.date, b.date); byDate != 0)
        return byDate < 0;
    return compareUnits(a.name, b.name) < 0;
}

} // namespace

bool restockLessThan(const QVariantMap &a, const QVariantMap &b)
{
    return keyLess(keyOf(a), keyOf(b));
}

void sortRestocks(QList<QVariantMap> &rows)
{
    // Keys are read once per row rather than once per comparison.
    std::vector<std::pair<RestockKey, qsizetype>> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.emplace_back(keyOf(rows.at(i)), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return keyLess(a.first, b.first); });
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    for (const auto &entry : keys)
        sorted.append(std::move(rows[entry.second]));
    rows = std::move(sorted);
}
