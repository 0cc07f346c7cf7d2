/*
 * Gives the restock tests direct access to the restocks table: one method writes a row with only
 * the four data columns set, and the other reads every row back as maps. The read turns nulls into
 * empty texts and reduces updated_at to a flag, so tests can compare values without null handling.
 */
#include "restock_backend.h"

using namespace Qt::StringLiterals;

qint64 RestockBackend::insertRow(const QString &type, const QString &category, const QString &name,
                                 const QString &date) const
{
    // Null QStrings in the map become null columns; the new row's id comes back as a variant and
    // is converted to a number.
    return insertRow(u"restocks"_s, {{u"type"_s, type},
                                     {u"category"_s, category},
                                     {u"name"_s, name},
                                     {u"date"_s, date}})
        .toLongLong();
}

QList<QVariantMap> RestockBackend::rows() const
{
    QList<QVariantMap> result;
    // Each column is selected as text, and coalesce turns nulls into empty strings, so the eight
    // fields always line up by position. Ordering by id puts the most recently inserted row last.
    const QList<QStringList> found = rows(
        u"select id, type, coalesce(category, ''), coalesce(name, ''), coalesce(date, ''),"
        " coalesce(created_by::text, ''), coalesce(updated_by::text, ''),"
        " updated_at is not null from public.restocks order by id;"_s);
    for (const QStringList &f : found) {
        // Any other field count means the query and this parsing no longer match, so the test
        // stops instead of reading shifted columns.
        if (f.size() != 8)
            qFatal("unexpected row: %s", qPrintable(f.join(u'|')));
        result.append({{u"id"_s, f[0].toLongLong()},
                       {u"type"_s, f[1]},
                       {u"category"_s, f[2]},
                       {u"name"_s, f[3]},
                       {u"date"_s, f[4]},
                       {u"created_by"_s, f[5]},
                       {u"updated_by"_s, f[6]},
                       {u"has_updated_at"_s, f[7] == u"t"_s}});
    }
    return result;
}
