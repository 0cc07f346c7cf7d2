#pragma once

#include "backend/storage_bucket.h"
#include "backend/table_query.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One request as the table and storage calls hand it to the client. The client adds the
// headers every request carries (apikey, bearer, client info) itself.
struct BackendRequest
{
    QByteArray method;
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct BackendResponse
{
    int status = 0;
    QByteArray body;
    // PostgREST's row count of the answer ("0-999/4210", "*/0"); empty when not sent.
    QByteArray contentRange;
};

// The program's one client of the Supabase project: PostgREST tables, rpc and Storage.
// Every failure is thrown as BackendError from inside the awaited task.
class SupabaseClient : public QObject
{
    Q_OBJECT

public:
    explicit SupabaseClient(QObject *parent = nullptr);
    ~SupabaseClient() override;

    static SupabaseClient &instance();

    void initialize(const QString &url, const QString &anonKey);
    QString url() const { return m_url; }
    QString anonKey() const { return m_anonKey; }

    // Empty: requests carry the anon key as their bearer token.
    void setSessionToken(const QString &jwt);
    QString sessionToken() const { return m_sessionToken; }

    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const { return m_timeout; }

    TableQuery from(const QString &table);
    QCoro::Task<QJsonValue> rpc(const QString &fn, const QJsonObject &args);
    StorageBucket storage(const QString &bucket);

    // Sends one request and answers only with a 2xx response; anything else throws.
    QCoro::Task<BackendResponse> send(BackendRequest request);
    // The same with the body streamed from a file (never read whole into memory) and a
    // time-out of its own for the whole exchange. Defined in supabase_client_stream.cpp.
    QCoro::Task<BackendResponse> sendFile(BackendRequest request, QString filePath,
                                          std::chrono::milliseconds timeout);

    // {url}/<path>; path segments must already be percent-encoded.
    QUrl endpoint(const QString &encodedPath, const QString &encodedQuery = {}) const;

Q_SIGNALS:
    // A call that carried a session token came back 401: the token expired or is no longer valid.
    void sessionRejected();
    // Signed in, signed out or a new token for the same session.
    void sessionTokenChanged(const QString &token);

private:
    QNetworkAccessManager *network();
    // Throws when the client has no address or the request's address is invalid.
    void checkSendable(const BackendRequest &request) const;
    // The request with the headers every call carries (apikey, bearer, client info) and its own.
    QNetworkRequest networkRequestFor(const BackendRequest &request, bool carriesSession) const;
    // Awaits the reply (deleted afterwards) within timeout: a 2xx answer comes back, anything
    // else throws, and a refused session token is reported.
    QCoro::Task<BackendResponse> receive(QNetworkReply *reply, std::chrono::milliseconds timeout,
                                         bool carriesSession);
    QCoro::Task<QJsonValue> runRpc(BackendRequest request, QString fn);

    QString m_url;
    QString m_anonKey;
    QString m_sessionToken;
    std::chrono::milliseconds m_timeout{30000};
    QNetworkAccessManager *m_network = nullptr;
};
