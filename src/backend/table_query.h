#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "backend/row_order.h"

#include <QCoroTask>

#include <optional>
#include <utility>

class SupabaseClient;
struct BackendRequest;

// A query on one PostgREST table, built fluently and finished by one awaitable call:
//   co_await client.from(u"holidays"_s).select().order(u"date"_s).list();
// The awaitables copy the query, so the builder may go away while the request runs.
class TableQuery
{
public:
    TableQuery(SupabaseClient *client, const QString &table);

    // White space outside double quotes is dropped; "biz->no" and the like pass through.
    TableQuery &select(const QString &columns = QStringLiteral("*")) &;
    TableQuery &&select(const QString &columns = QStringLiteral("*")) &&;
    // Several filters combine with AND.
    TableQuery &eq(const QString &column, const QVariant &value) &;
    TableQuery &&eq(const QString &column, const QVariant &value) &&;
    TableQuery &isNull(const QString &column) &;
    TableQuery &&isNull(const QString &column) &&;
    // Ranges: column >= value, column < value (a time stamp is sent as UTC).
    TableQuery &gte(const QString &column, const QVariant &value) &;
    TableQuery &&gte(const QString &column, const QVariant &value) &&;
    TableQuery &lt(const QString &column, const QVariant &value) &;
    TableQuery &&lt(const QString &column, const QVariant &value) &&;
    // Always nulls last; several orders apply in the order given.
    TableQuery &order(const QString &column, bool ascending = false) &;
    TableQuery &&order(const QString &column, bool ascending = false) &&;

    // Every matching row, in the orders given, then id. Read page by page so a project's row
    // limit never cuts the list; the pages are ranges of id, so a row written meanwhile neither
    // pushes another into the next page (read twice) nor out of reach (never read).
    QCoro::Task<QList<QVariantMap>> list() const;
    // Nothing when no row matches; more than one row is an error.
    QCoro::Task<std::optional<QVariantMap>> maybeSingle() const;
    // Asks for the stored row back (its id) and fails unless exactly one comes.
    QCoro::Task<void> insert(const QVariantMap &row) const;
    // PATCH / DELETE of the rows the eq filters select; both refuse to run without a filter.
    // They give the number of rows changed or deleted: 0 when the row is gone or hidden.
    QCoro::Task<int> update(const QVariantMap &row) const;
    QCoro::Task<int> remove() const;
    // The same insert and update, giving back the stored rows whole (id, defaults, the stamps
    // the database sets), so a list can show the row without reading again.
    QCoro::Task<QVariantMap> insertReturning(const QVariantMap &row) const;
    QCoro::Task<QList<QVariantMap>> updateReturning(const QVariantMap &row) const;

    // Rows asked for per request of list(); the server may give fewer (its row limit).
    static void setPageSize(int rows);
    static int pageSize();

    QString table() const { return m_table; }
    // The percent-encoded query string the call would send (without '?').
    QString queryString(bool withSelect) const;

    static QString cleanColumns(const QString &columns);

private:
    static QCoro::Task<QList<QVariantMap>> runList(TableQuery query);
    static QCoro::Task<std::optional<QVariantMap>> runMaybeSingle(TableQuery query);
    static QCoro::Task<void> runInsert(TableQuery query, QVariantMap row);
    static QCoro::Task<int> runUpdate(TableQuery query, QVariantMap row);
    static QCoro::Task<int> runRemove(TableQuery query);
    static QCoro::Task<int> runCountedWrite(TableQuery query, BackendRequest request);
    static QCoro::Task<QVariantMap> runInsertReturning(TableQuery query, QVariantMap row);
    static QCoro::Task<QList<QVariantMap>> runUpdateReturning(TableQuery query, QVariantMap row);
    // The write with the columns of the touched rows asked back.
    static QCoro::Task<QList<QVariantMap>> runWrite(TableQuery query, BackendRequest request,
                                                    QString columns);

    struct Page
    {
        QList<QVariantMap> rows;
        qint64 total = -1; // from Content-Range; -1 when the server did not say
    };
    // One GET; at most limit rows when limit > 0, with the exact count when asked.
    static QCoro::Task<Page> fetchRows(const TableQuery &query, int limit = 0, bool count = false);
    // The id at a place of the id order (nothing past the end): a bound between two ranges.
    static QCoro::Task<QVariant> idAt(TableQuery query, qint64 offset);
    // Every row with after < id <= upTo (no upper bound when upTo is null), page by page.
    static QCoro::Task<QList<QVariantMap>> readRange(TableQuery query, QVariant after,
                                                     QVariant upTo, qsizetype step);
    // Throws for an update or delete without any filter rather than touch every row.
    BackendRequest writeRequest(const QByteArray &method, bool filtered) const;

    SupabaseClient *m_client = nullptr;
    QString m_table;
    QString m_columns = QStringLiteral("*");
    QList<std::pair<QString, QString>> m_filters; // column, operator and value ("eq.5")
    QStringList m_orders; // "date.desc.nullslast"
    RowOrderColumns m_orderColumns; // the same as column, ascending
};
