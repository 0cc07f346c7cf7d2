#include "backend/table_query.h"

#include "backend/backend_error.h"
#include "backend/json_values.h"
#include "backend/supabase_client.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString encode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString filterText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return value.toString();
    }
}

QByteArray rowBody(const QVariantMap &row)
{
    return QJsonDocument(QJsonObject::fromVariantMap(row)).toJson(QJsonDocument::Compact);
}

} // namespace

TableQuery::TableQuery(SupabaseClient *client, const QString &table)
    : m_client(client)
    , m_table(table)
{
}

TableQuery &TableQuery::select(const QString &columns) &
{
    m_columns = cleanColumns(columns);
    return *this;
}

TableQuery &&TableQuery::select(const QString &columns) &&
{
    return std::move(select(columns));
}

TableQuery &TableQuery::eq(const QString &column, const QVariant &value) &
{
    m_filters.append({column, u"eq."_s + filterText(value)});
    return *this;
}

TableQuery &&TableQuery::eq(const QString &column, const QVariant &value) &&
{
    return std::move(eq(column, value));
}

TableQuery &TableQuery::order(const QString &column, bool ascending) &
{
    m_orders.append(column + (ascending ? u".asc.nullslast"_s : u".desc.nullslast"_s));
    return *this;
}

TableQuery &&TableQuery::order(const QString &column, bool ascending) &&
{
    return std::move(order(column, ascending));
}

QString TableQuery::cleanColumns(const QString &columns)
{
    QString cleaned;
    cleaned.reserve(columns.size());
    bool quoted = false;
    for (const QChar c : columns) {
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && c.isSpace())
            continue;
        cleaned.append(c);
    }
    return cleaned;
}

QString TableQuery::queryString(bool withSelect) const
{
    QStringList parts;
    if (withSelect)
        parts.append(u"select="_s + encode(m_columns.isEmpty() ? u"*"_s : m_columns));
    for (const auto &[column, condition] : m_filters)
        parts.append(encode(column) + u'=' + encode(condition));
    if (withSelect && !m_orders.isEmpty())
        parts.append(u"order="_s + encode(m_orders.join(u',')));
    return parts.join(u'&');
}

QCoro::Task<QList<QVariantMap>> TableQuery::list() const
{
    return runList(*this);
}

QCoro::Task<std::optional<QVariantMap>> TableQuery::maybeSingle() const
{
    return runMaybeSingle(*this);
}

QCoro::Task<void> TableQuery::insert(const QVariantMap &row) const
{
    return runInsert(*this, row);
}

QCoro::Task<void> TableQuery::update(const QVariantMap &row) const
{
    return runUpdate(*this, row);
}

QCoro::Task<void> TableQuery::remove() const
{
    return runRemove(*this);
}

QCoro::Task<QList<QVariantMap>> TableQuery::fetchRows(const TableQuery &query)
{
    BackendRequest request;
    request.method = "GET";
    request.url = query.m_client->endpoint(u"rest/v1/"_s + encode(query.m_table), query.queryString(true));
    request.headers = {{"Accept-Profile", "public"}, {"Accept", "application/json"}};

    const BackendResponse response = co_await query.m_client->send(std::move(request));
    const auto parsed = parseJsonText(response.body);
    if (!parsed || !parsed->isArray())
        throw BackendError(0, u"The answer for table %1 is not a JSON array"_s.arg(query.m_table));
    QList<QVariantMap> rows;
    const QJsonArray array = parsed->toArray();
    rows.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            throw BackendError(0, u"The answer for table %1 holds a row that is not an object"_s.arg(query.m_table));
        rows.append(jsonToMap(item.toObject()));
    }
    co_return rows;
}

QCoro::Task<QList<QVariantMap>> TableQuery::runList(TableQuery query)
{
    QList<QVariantMap> rows = co_await fetchRows(query);
    co_return rows;
}

QCoro::Task<std::optional<QVariantMap>> TableQuery::runMaybeSingle(TableQuery query)
{
    const QList<QVariantMap> rows = co_await fetchRows(query);
    if (rows.size() > 1)
        throw BackendError(406, u"Expected at most one row from %1, got %2"_s.arg(query.m_table).arg(rows.size()),
                           u"PGRST116"_s);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

BackendRequest TableQuery::writeRequest(const QByteArray &method, bool filtered) const
{
    if (filtered && m_filters.isEmpty())
        throw BackendError(0, u"Refusing to change every row of %1: no filter given"_s.arg(m_table));
    BackendRequest request;
    request.method = method;
    request.url = m_client->endpoint(u"rest/v1/"_s + encode(m_table), filtered ? queryString(false) : QString());
    request.headers = {{"Content-Profile", "public"}, {"Content-Type", "application/json"}};
    return request;
}

QCoro::Task<void> TableQuery::runInsert(TableQuery query, QVariantMap row)
{
    BackendRequest request = query.writeRequest("POST", false);
    request.body = rowBody(row);
    co_await query.m_client->send(std::move(request));
}

QCoro::Task<void> TableQuery::runUpdate(TableQuery query, QVariantMap row)
{
    BackendRequest request = query.writeRequest("PATCH", true);
    request.body = rowBody(row);
    co_await query.m_client->send(std::move(request));
}

QCoro::Task<void> TableQuery::runRemove(TableQuery query)
{
    co_await query.m_client->send(query.writeRequest("DELETE", true));
}
