/*
 * Sends a PATCH or DELETE for one row by id to the Supabase REST endpoint and returns how many
 * rows the answer lists. countedRequest filters on id=eq.<id>, selects only id and asks for
 * return=representation, so the server answers with the affected rows. countOf turns that JSON
 * array into its length. A missing id or a non-array answer throws BackendError.
 */
#include "board_counted_write.h"

#include "backend/backend_error.h"
#include "backend/json_values.h"
#include "backend/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

BackendRequest countedRequest(const QByteArray &method, const QString &table, const QVariant &id)
{
    // A write without an id throws before anything is sent.
    if (!id.isValid() || id.isNull() || id.toString().isEmpty())
        throw BackendError(0, u"A write of %1 without an id"_s.arg(table));
    SupabaseClient &client = SupabaseClient::instance();
    BackendRequest request;
    request.method = method;
    // The table and id are percent-encoded, so characters in them cannot break the query string.
    request.url = client.endpoint(u"rest/v1/"_s + QString::fromLatin1(QUrl::toPercentEncoding(table)),
                                  u"id=eq."_s + QString::fromLatin1(QUrl::toPercentEncoding(id.toString()))
                                      + u"&select=id"_s);
    request.headers = {{"Content-Profile", "public"},
                       {"Content-Type", "application/json"},
                       {"Prefer", "return=representation"}};
    return request;
}

int countOf(const BackendResponse &response, const QString &table)
{
    const auto parsed = parseJsonText(response.body);
    if (!parsed || !parsed->isArray())
        throw BackendError(0, u"The write answer of %1 is not a list of rows"_s.arg(table));
    // Example: an answer of [{"id":7}] gives 1, and [] gives 0 when no row matched the id.
    return int(parsed->toArray().size());
}

} // namespace

QCoro::Task<int> updateRowById(QString table, QVariant id, QVariantMap row)
{
    BackendRequest request = countedRequest("PATCH", table, id);
    request.body = QJsonDocument(QJsonObject::fromVariantMap(row)).toJson(QJsonDocument::Compact);
    const BackendResponse response = co_await SupabaseClient::instance().send(std::move(request));
    co_return countOf(response, table);
}

QCoro::Task<int> deleteRowById(QString table, QVariant id)
{
    const BackendResponse response =
        co_await SupabaseClient::instance().send(countedRequest("DELETE", table, id));
    co_return countOf(response, table);
}
