/*
 * Reads every row of a table or view through the REST endpoint in pages of up to 1000 rows,
 * ordered by key ascending. Each later page asks for key >= the last key seen and drops the one
 * row that repeats, and reading stops when a page adds nothing. With 2500 rows, the pages add
 * 1000, 999 and 501 rows, then a page holding only the repeat adds 0. A body that is not an array,
 * a row that is not an object, or a row with no key throws BackendError.
 */
#include "screens/transaction/view_rows.h"

#include "backend/backend_error.h"
#include "backend/json_values.h"
#include "backend/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageRows = 1000;

} // namespace

QCoro::Task<QList<QVariantMap>> readViewRows(TableQuery query, QString key)
{
    SupabaseClient &client = SupabaseClient::instance();
    // The ascending order is what makes the gte step move forward through the rows.
    query.order(key, true);
    QList<QVariantMap> rows;
    QVariant last;
    for (;;) {
        TableQuery page = query;
        // From the last key on: that row comes again and is passed over (the key is unique).
        if (last.isValid())
            page.gte(key, last);
        const QString encoded = page.queryString(true) + u"&limit="_s + QString::number(kPageRows);
        BackendRequest request;
        request.method = "GET";
        request.url = client.endpoint(u"rest/v1/"_s + QString::fromUtf8(QUrl::toPercentEncoding(page.table())), encoded);
        request.headers = {{"Accept", "application/json"}, {"Accept-Profile", "public"}};
        const BackendResponse response = co_await client.send(std::move(request));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            throw BackendError(0, u"The answer of %1 is not a list"_s.arg(page.table()));
        qsizetype added = 0;
        for (const QJsonValue &value : document.array()) {
            if (!value.isObject())
                throw BackendError(0, u"A row of %1 is not an object"_s.arg(page.table()));
            QVariantMap row = jsonToMap(value.toObject());
            // gte includes the last key, so the row already kept arrives again and is skipped.
            if (last.isValid() && row.value(key) == last)
                continue;
            rows.append(std::move(row));
            ++added;
        }
        // A short page does not end the loop on its own; only a page that adds nothing does.
        if (added == 0)
            break;
        last = rows.last().value(key);
        // A row with no key, or a null one, leaves nothing for the next page to start from.
        if (!last.isValid() || last.isNull())
            throw BackendError(0, u"A row of %1 has no %2 to page on"_s.arg(page.table(), key));
    }
    co_return rows;
}
