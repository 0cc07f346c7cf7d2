/*
 * Builds PostgREST requests from a chained description of one table query (columns, filters,
 * order) and turns the answers into lists of row maps. The public calls copy the query into static
 * coroutines, which build BackendRequests and send them through the client. A full list read pages
 * by id: a counted first page, then id bounds found by offset, then the ranges between those
 * bounds read in batches, with any requested order applied locally at the end. Writes ask the
 * server to return the written rows, so counts and results come from the answer body and not from
 * the status.
 */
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

#include <algorithm>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Encodes every character outside the unreserved set, so commas, parentheses, spaces and '&'
// inside a name or value travel encoded.
QString encode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Booleans become true/false, dates ISO dates, date-times are converted to UTC with milliseconds,
// and anything else goes through QVariant::toString.
QString filterText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    default:
        return value.toString();
    }
}

QByteArray rowBody(const QVariantMap &row)
{
    return QJsonDocument(QJsonObject::fromVariantMap(row)).toJson(QJsonDocument::Compact);
}

// A project's default row limit, so a page is seldom cut short by the server.
int g_pageSize = 1000;
// Ranges of one list read in flight at once.
constexpr qsizetype concurrentRanges = 4;

// Whether a select list brings the id (or every column).
bool selectsId(const QString &columns)
{
    int depth = 0;
    bool quoted = false;
    QString item;
    const auto isId = [](const QString &i) { return i == u"*"_s || i == u"id"_s; };
    for (const QChar c : columns) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        // Only commas outside quotes and parentheses split items: "title,author(id)" splits into
        // "title" and "author(id)" and answers false.
        if (!quoted && depth == 0 && c == u',') {
            if (isId(item))
                return true;
            item.clear();
            continue;
        }
        item.append(c);
    }
    // An empty list counts as bringing id, because queryString sends it as "*".
    return isId(item) || columns.isEmpty();
}

// The total after the slash of "0-999/4210"; -1 for "*" or nothing.
qint64 totalOf(const QByteArray &contentRange)
{
    const qsizetype slash = contentRange.lastIndexOf('/');
    if (slash < 0)
        return -1;
    bool ok = false;
    const qint64 total = contentRange.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok && total >= 0 ? total : -1;
}

QList<QVariantMap> rowsOf(const BackendResponse &response, const QString &table)
{
    const auto parsed = parseJsonText(response.body);
    // An answer that is not an array of objects throws, so callers get every row or an error,
    // never part of a list.
    if (!parsed || !parsed->isArray())
        throw BackendError(0, u"The answer for table %1 is not a JSON array"_s.arg(table));
    QList<QVariantMap> rows;
    const QJsonArray array = parsed->toArray();
    rows.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            throw BackendError(
                0, u"The answer for table %1 holds a row that is not an object"_s.arg(table));
        rows.append(jsonToMap(item.toObject()));
    }
    return rows;
}

} // namespace

TableQuery::TableQuery(SupabaseClient *client, const QString &table)
    : m_client(client),
      m_table(table)
{}

TableQuery &TableQuery::select(const QString &columns) &
{
    // Unquoted whitespace is stripped once here, so selectsId and the query text both see the
    // compact list.
    m_columns = cleanColumns(columns);
    return *this;
}

TableQuery &&TableQuery::select(const QString &columns) &&
{
    // The rvalue overloads let a chain on a temporary, such as from(t).select(c), keep moving one
    // object instead of copying it.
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

TableQuery &TableQuery::isNull(const QString &column) &
{
    m_filters.append({column, u"is.null"_s});
    return *this;
}

TableQuery &TableQuery::gte(const QString &column, const QVariant &value) &
{
    m_filters.append({column, u"gte."_s + filterText(value)});
    return *this;
}

TableQuery &&TableQuery::gte(const QString &column, const QVariant &value) &&
{
    return std::move(gte(column, value));
}

TableQuery &TableQuery::lt(const QString &column, const QVariant &value) &
{
    m_filters.append({column, u"lt."_s + filterText(value)});
    return *this;
}

TableQuery &&TableQuery::lt(const QString &column, const QVariant &value) &&
{
    return std::move(lt(column, value));
}

TableQuery &&TableQuery::isNull(const QString &column) &&
{
    return std::move(isNull(column));
}

TableQuery &TableQuery::order(const QString &column, bool ascending) &
{
    // Both directions put nulls last; column and direction are also kept for sortRows, which
    // runList applies after paging.
    m_orders.append(column + (ascending ? u".asc.nullslast"_s : u".desc.nullslast"_s));
    m_orderColumns.append({column, ascending});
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
    // Without select the text holds filters only, as write requests need; the order is left out
    // too.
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
    // The query is copied into the static coroutine, so the task keeps its own copy after the
    // caller's object is gone.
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

QCoro::Task<int> TableQuery::update(const QVariantMap &row) const
{
    return runUpdate(*this, row);
}

QCoro::Task<int> TableQuery::remove() const
{
    return runRemove(*this);
}

void TableQuery::setPageSize(int rows)
{
    // Clamped to at least 1 and shared by every query, since it is stored in one file-wide
    // variable.
    g_pageSize = qMax(1, rows);
}

int TableQuery::pageSize()
{
    return g_pageSize;
}

QCoro::Task<TableQuery::Page> TableQuery::fetchRows(const TableQuery &query, int limit,
                                                    bool count)
{
    QString queryText = query.queryString(true);
    BackendRequest request;
    request.method = "GET";
    request.headers = {{"Accept-Profile", "public"}, {"Accept", "application/json"}};
    // A limit of zero or less adds no limit parameter.
    if (limit > 0)
        queryText += u"&limit=%1"_s.arg(limit);
    // count=exact asks for the total after the slash of Content-Range, which totalOf reads.
    if (count)
        request.headers.append(std::pair<QByteArray, QByteArray>("Prefer", "count=exact"));
    request.url = query.m_client->endpoint(u"rest/v1/"_s + encode(query.m_table), queryText);

    const BackendResponse response = co_await query.m_client->send(std::move(request));
    Page page;
    page.rows = rowsOf(response, query.m_table);
    page.total = totalOf(response.contentRange);
    co_return page;
}

QCoro::Task<QList<QVariantMap>> TableQuery::runList(TableQuery query)
{
    // Pages are ranges of id (keyset pages): offsets into an order that writes shift would read
    // a row twice or skip one. The order asked for is made here, once every row is in.
    const RowOrderColumns order = query.m_orderColumns;
    // id is the paging key; when it is added here it is removed again before the rows are
    // returned.
    const bool addedId = !selectsId(query.m_columns);
    if (addedId)
        query.m_columns += u",id"_s;
    query.m_orders = {u"id.asc"_s};
    query.m_orderColumns.clear();

    // The first page brings the count, from the same snapshot as its rows.
    Page first = co_await fetchRows(query, g_pageSize, true);
    QList<QVariantMap> rows = std::move(first.rows);
    // A server whose row limit is below our page size gave fewer than it holds: step by that.
    const bool cut = first.total >= 0 && rows.size() < first.total;
    // With a page size of 1000, a server that caps pages at 500 and a total of 4210, the first
    // page holds 500 rows, so cut is true and step is 500. Without a total, a full first page is
    // the only sign that more rows may exist.
    const qsizetype step = cut ? qMax<qsizetype>(1, rows.size()) : g_pageSize;
    const bool more = cut || (first.total < 0 && rows.size() >= step);
    if (more) {
        const QVariant last = rows.last().value(u"id"_s);
        if (!last.isValid() || last.isNull())
            throw BackendError(0, u"A row of %1 has no id to page on"_s.arg(query.m_table));
        // The rest in ranges read side by side, bounded by the ids found every step rows along
        // the id order. Bounds read while rows come and go are bounds all the same: every row
        // lies in one range, and each range is read to its end.
        std::vector<QCoro::Task<QVariant>> boundTasks;
        // Bounds are read at offsets 2*step-1, 3*step-1 and so on, short of the last row: for step
        // 500 and total 4210 these are 999, 1499 up to 3999, seven bounds. Without a total, no
        // bound is read and one range covers the rest.
        for (qint64 at = 2 * step - 1; first.total >= 0 && at < first.total - 1; at += step)
            boundTasks.push_back(idAt(query, at));
        QList<QVariant> bounds;
        std::exception_ptr failure;
        // Every bound request is awaited even after one fails, and the first failure is the one
        // rethrown.
        for (QCoro::Task<QVariant> &task : boundTasks) {
            try {
                QVariant bound = co_await task;
                if (bound.isValid() && !bound.isNull())
                    bounds.append(std::move(bound));
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
        // Writes in flight can give bounds out of order or twice; sorting and then keeping only
        // values above the previous entry leaves strictly rising bounds and drops any bound not
        // above last.
        std::sort(bounds.begin(), bounds.end(),
                  [](const QVariant &a, const QVariant &b) { return compareRowValues(a, b) < 0; });
        // Each entry opens a range that ends at the next entry, and the final range has no upper
        // end; the example gives eight ranges, read in two batches of four.
        QList<QVariant> ranges{last};
        for (const QVariant &bound : std::as_const(bounds)) {
            if (compareRowValues(bound, ranges.last()) > 0)
                ranges.append(bound);
        }
        for (qsizetype from = 0; from < ranges.size(); from += concurrentRanges) {
            std::vector<QCoro::Task<QList<QVariantMap>>> batch;
            for (qsizetype i = from; i < qMin(ranges.size(), from + concurrentRanges); ++i) {
                const QVariant after = ranges.at(i);
                const QVariant upTo = i + 1 < ranges.size() ? ranges.at(i + 1) : QVariant();
                batch.push_back(readRange(query, after, upTo, step));
            }
            // Every range of the batch is awaited before a failure is passed on.
            for (QCoro::Task<QList<QVariantMap>> &task : batch) {
                try {
                    QList<QVariantMap> got = co_await task;
                    rows.append(std::move(got));
                } catch (...) {
                    if (!failure)
                        failure = std::current_exception();
                }
            }
            if (failure)
                std::rethrow_exception(failure);
        }
    }
    // The caller's order is applied here across all pages at once, since the server only ordered
    // by id.
    if (!order.isEmpty())
        sortRows(rows, order);
    if (addedId) {
        for (QVariantMap &row : rows)
            row.remove(u"id"_s);
    }
    co_return rows;
}

QCoro::Task<QVariant> TableQuery::idAt(TableQuery query, qint64 offset)
{
    // Asks for only the id column, with the query's filters and id order, at one offset.
    query.m_columns = u"id"_s;
    QString queryText = query.queryString(true) + u"&limit=1&offset=%1"_s.arg(offset);
    BackendRequest request;
    request.method = "GET";
    request.headers = {{"Accept-Profile", "public"}, {"Accept", "application/json"}};
    request.url = query.m_client->endpoint(u"rest/v1/"_s + encode(query.m_table), queryText);
    try {
        const BackendResponse response = co_await query.m_client->send(std::move(request));
        const QList<QVariantMap> rows = rowsOf(response, query.m_table);
        // An offset past the end gives an empty answer and so no bound.
        QVariant id = rows.isEmpty() ? QVariant() : rows.first().value(u"id"_s);
        co_return id;
    } catch (const BackendError &error) {
        // Rows deleted since the count can put the place past the end: no bound there.
        if (error.status() != 416)
            throw;
    }
    co_return QVariant();
}

QCoro::Task<QList<QVariantMap>> TableQuery::readRange(TableQuery query, QVariant after,
                                                     QVariant upTo, qsizetype step)
{
    // The upper bound stays fixed for the whole range; only the lower one moves from page to page.
    if (upTo.isValid())
        query.m_filters.append({u"id"_s, u"lte."_s + filterText(upTo)});
    QList<QVariantMap> rows;
    for (;;) {
        // A fresh copy for each page, so the gt filters of earlier pages do not pile up.
        TableQuery page = query;
        page.m_filters.append({u"id"_s, u"gt."_s + filterText(after)});
        const int limit = int(step);
        Page got = co_await fetchRows(page, limit, false);
        // For the range (id499, id999] with step 500, one full page ends exactly at id999 and the
        // loop stops without an empty read; the open final range stops on a page shorter than
        // step.
        const bool full = got.rows.size() >= step;
        if (!got.rows.isEmpty())
            after = got.rows.last().value(u"id"_s);
        rows.append(std::move(got.rows));
        // A range ends at its bound: no read of the empty rest.
        if (!full || !after.isValid() || after.isNull()
            || (upTo.isValid() && compareRowValues(after, upTo) >= 0))
            break;
    }
    co_return rows;
}

QCoro::Task<std::optional<QVariantMap>> TableQuery::runMaybeSingle(TableQuery query)
{
    const Page page = co_await fetchRows(query);
    const QList<QVariantMap> &rows = page.rows;
    // More than one row throws with status 406 and code PGRST116; no row answers nullopt.
    if (rows.size() > 1)
        throw BackendError(
            406, u"Expected at most one row from %1, got %2"_s.arg(query.m_table).arg(rows.size()),
            u"PGRST116"_s);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

BackendRequest TableQuery::writeRequest(const QByteArray &method, bool filtered) const
{
    // Updates and deletes need at least one filter; inserts pass filtered as false and carry no
    // query at all.
    if (filtered && m_filters.isEmpty())
        throw BackendError(0,
                           u"Refusing to change every row of %1: no filter given"_s.arg(m_table));
    BackendRequest request;
    request.method = method;
    request.url = m_client->endpoint(u"rest/v1/"_s + encode(m_table),
                                     filtered ? queryString(false) : QString());
    request.headers = {{"Content-Profile", "public"}, {"Content-Type", "application/json"}};
    return request;
}

QCoro::Task<void> TableQuery::runInsert(TableQuery query, QVariantMap row)
{
    BackendRequest request = query.writeRequest("POST", false);
    request.body = rowBody(row);
    // Only the stored row coming back shows the insert happened; a proxy's page answers 200 too.
    const QString table = query.m_table;
    const int rows = co_await runCountedWrite(std::move(query), std::move(request));
    // Exactly one returned row is required; zero or several throws.
    if (rows != 1)
        throw BackendError(0, u"The insert into %1 did not give back its row"_s.arg(table));
}

QCoro::Task<int> TableQuery::runUpdate(TableQuery query, QVariantMap row)
{
    BackendRequest request = query.writeRequest("PATCH", true);
    request.body = rowBody(row);
    // The count is the number of rows the server sent back, one for each row the filters matched.
    const int rows = co_await runCountedWrite(std::move(query), std::move(request));
    co_return rows;
}

QCoro::Task<int> TableQuery::runRemove(TableQuery query)
{
    BackendRequest request = query.writeRequest("DELETE", true);
    const int rows = co_await runCountedWrite(std::move(query), std::move(request));
    co_return rows;
}

QCoro::Task<int> TableQuery::runCountedWrite(TableQuery query, BackendRequest request)
{
    // Only id is asked back to keep the answer small; the rows are counted and then discarded.
    const QString columns = u"id"_s;
    const QList<QVariantMap> rows = co_await runWrite(std::move(query), std::move(request), columns);
    co_return int(rows.size());
}

QCoro::Task<QList<QVariantMap>> TableQuery::runWrite(TableQuery query, BackendRequest request,
                                                     QString columns)
{
    // The server answers 204 whether or not a row matched; only the rows it sends back tell.
    const QString filters = request.url.query(QUrl::FullyEncoded);
    const QString select = u"select="_s + cleanColumns(columns);
    // select is appended after any filters already in the URL, whose encoded form is kept as it
    // is.
    request.url.setQuery(filters.isEmpty() ? select : filters + u"&"_s + select, QUrl::StrictMode);
    // return=representation makes the server send the written rows back, which the counts and
    // returned rows depend on.
    request.headers.append(std::pair<QByteArray, QByteArray>("Prefer", "return=representation"));
    const BackendResponse response = co_await query.m_client->send(std::move(request));
    QList<QVariantMap> rows = rowsOf(response, query.m_table);
    co_return rows;
}

QCoro::Task<QVariantMap> TableQuery::insertReturning(const QVariantMap &row) const
{
    return runInsertReturning(*this, row);
}

QCoro::Task<QList<QVariantMap>> TableQuery::updateReturning(const QVariantMap &row) const
{
    return runUpdateReturning(*this, row);
}

QCoro::Task<QVariantMap> TableQuery::runInsertReturning(TableQuery query, QVariantMap row)
{
    BackendRequest request = query.writeRequest("POST", false);
    request.body = rowBody(row);
    const QString table = query.m_table;
    const QString columns = u"*"_s;
    const QList<QVariantMap> rows = co_await runWrite(std::move(query), std::move(request), columns);
    // Exactly one full row must come back; any other number throws.
    if (rows.size() != 1)
        throw BackendError(0, u"The insert into %1 did not give back its row"_s.arg(table));
    co_return rows.first();
}

QCoro::Task<QList<QVariantMap>> TableQuery::runUpdateReturning(TableQuery query, QVariantMap row)
{
    BackendRequest request = query.writeRequest("PATCH", true);
    request.body = rowBody(row);
    const QString columns = u"*"_s;
    // An update that matched nothing answers an empty list rather than an error.
    QList<QVariantMap> rows = co_await runWrite(std::move(query), std::move(request), columns);
    co_return rows;
}
