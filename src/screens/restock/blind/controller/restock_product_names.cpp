#include "screens/restock/blind/controller/restock_product_names.h"

#include "backend/supabase_client.h"
#include "backend/table_query.h"
#include "kit/state/row_values.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include <algorithm>

RestockProductNames::RestockProductNames(QObject *parent) : QObject(parent) {}

QCoro::Task<bool> RestockProductNames::fetch(QString category)
{
    const quint64 generation = ++m_generation;
    // Another category's names must not be offered while this one's are on their way.
    names = QStringList();
    if (category.isEmpty())
        co_return false;

    QPointer<RestockProductNames> self(this);
    QList<QVariantMap> rows;
    try {
        TableQuery query = SupabaseClient::instance()
                               .from(table())
                               .select(nameKey())
                               .eq(kindKey(), blindKind())
                               .eq(categoryKey(), category)
                               .order(nameKey(), true);
        rows = co_await query.list();
    } catch (...) {
        co_return false;
    }
    if (!self || generation != m_generation)
        co_return false;

    QStringList found;
    QSet<QString> seen;
    for (const QVariantMap &row : rows) {
        // A row written by another tool may hold a null or padded name.
        const QString name = rowText(row, nameKey()).trimmed();
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        found.append(name);
    }
    // Trimming may change the order the backend gave.
    std::sort(found.begin(), found.end());
    names = found;
    co_return true;
}
