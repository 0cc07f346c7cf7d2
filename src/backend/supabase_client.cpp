/*
 * Turns BackendRequests into Qt network calls against one configured project address, and turns
 * the replies back into BackendResponses or thrown BackendErrors. initialize sets the base address
 * and anon key, and endpoint joins encoded paths onto that address. send checks the request, adds
 * the common headers through networkRequestFor and hands the reply to receive, which sendFile uses
 * as well. receive owns the reply until it finishes, applies a hard time-out, keeps only 2xx
 * answers, and emits sessionRejected when a request that carried the session token meets a 401.
 * The network manager is created on first use and shared by later calls.
 */
#include "backend/supabase_client.h"

#include "backend/answer_error.h"
#include "backend/backend_error.h"
#include "backend/json_values.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoroNetworkReply>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Set on a reply by its timer just before aborting it, so receive can tell its own time-out apart
// from any other abort.
constexpr const char *TimedOutProperty = "solmaruTimedOut";

struct DeleteLater
{
    // Lets a unique_ptr hand the reply to the event loop for deletion instead of deleting it at
    // once, on every way out of receive.
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

SupabaseClient::SupabaseClient(QObject *parent)
    : QObject(parent)
{
}

SupabaseClient::~SupabaseClient() = default;

SupabaseClient &SupabaseClient::instance()
{
    // Never destroyed: a network manager torn down after the application object is unsafe.
    static auto *client = new SupabaseClient;
    return *client;
}

void SupabaseClient::initialize(const QString &url, const QString &anonKey)
{
    m_url = url.trimmed();
    // Trailing slashes are dropped so endpoint can join with exactly one '/'; a base ending in
    // "//" loses both.
    while (m_url.endsWith(u'/'))
        m_url.chop(1);
    m_anonKey = anonKey;
}

void SupabaseClient::setSessionToken(const QString &jwt)
{
    // Emits only on a real change, so setting the same token twice signals nothing.
    if (m_sessionToken == jwt)
        return;
    m_sessionToken = jwt;
    Q_EMIT sessionTokenChanged(jwt);
}

void SupabaseClient::setTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
}

TableQuery SupabaseClient::from(const QString &table)
{
    return TableQuery(this, table);
}

StorageBucket SupabaseClient::storage(const QString &bucket)
{
    return StorageBucket(this, bucket);
}

QUrl SupabaseClient::endpoint(const QString &encodedPath, const QString &encodedQuery) const
{
    // StrictMode leaves malformed encoding invalid instead of repairing it, and checkSendable then
    // refuses the invalid URL.
    QUrl url(m_url + u'/' + encodedPath, QUrl::StrictMode);
    if (!encodedQuery.isEmpty())
        url.setQuery(encodedQuery, QUrl::StrictMode);
    return url;
}

QNetworkAccessManager *SupabaseClient::network()
{
    // Created on first use as a child of the client, then reused by every later request.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

QCoro::Task<QJsonValue> SupabaseClient::rpc(const QString &fn, const QJsonObject &args)
{
    // Not a coroutine itself: the arguments are copied before the caller's temporaries go away.
    BackendRequest request;
    request.method = "POST";
    // fn becomes one encoded path segment: a '/' in the name turns into %2F rather than starting a
    // new segment.
    request.url = endpoint(u"rest/v1/rpc/"_s + QString::fromLatin1(QUrl::toPercentEncoding(fn)));
    request.headers = {{"Content-Profile", "public"}, {"Content-Type", "application/json"}};
    request.body = QJsonDocument(args).toJson(QJsonDocument::Compact);
    return runRpc(std::move(request), fn);
}

QCoro::Task<QJsonValue> SupabaseClient::runRpc(BackendRequest request, QString fn)
{
    const BackendResponse response = co_await send(std::move(request));
    // An empty or whitespace-only body answers JSON null instead of failing the parse.
    if (response.body.trimmed().isEmpty())
        co_return QJsonValue(QJsonValue::Null);
    const auto value = parseJsonText(response.body);
    if (!value)
        throw BackendError(0, u"The answer of %1 is not JSON"_s.arg(fn));
    co_return *value;
}

void SupabaseClient::checkSendable(const BackendRequest &request) const
{
    // Both checks throw with status 0 before anything is sent.
    if (m_url.isEmpty())
        throw BackendError(0, u"The backend address is not configured"_s);
    if (!request.url.isValid())
        throw BackendError(0, u"Invalid backend address: %1"_s.arg(request.url.errorString()));
}

QNetworkRequest SupabaseClient::networkRequestFor(const BackendRequest &request, bool carriesSession) const
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setRawHeader("apikey", m_anonKey.toUtf8());
    networkRequest.setRawHeader("Authorization",
                                "Bearer " + (carriesSession ? m_sessionToken : m_anonKey).toUtf8());
    networkRequest.setRawHeader("X-Client-Info", QByteArrayLiteral("solmaru/" SOLMARU_VERSION));
    // The request's own headers are set last, so one named like a common header replaces it.
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);
    return networkRequest;
}

QCoro::Task<BackendResponse> SupabaseClient::send(BackendRequest request)
{
    checkSendable(request);
    // Decided once per request: only a request that really carried the session token can later
    // report it as rejected.
    const bool carriesSession = !m_sessionToken.isEmpty();
    const QNetworkRequest networkRequest = networkRequestFor(request, carriesSession);
    // GET goes without a body; any other method is sent as a custom verb with the request's body.
    QNetworkReply *reply = request.method == "GET"
        ? network()->get(networkRequest)
        : network()->sendCustomRequest(networkRequest, request.method, request.body);
    QCoro::Task<BackendResponse> answer = receive(reply, m_timeout, carriesSession);
    BackendResponse response = co_await answer;
    co_return response;
}

QCoro::Task<BackendResponse> SupabaseClient::receive(QNetworkReply *reply, std::chrono::milliseconds timeout,
                                                     bool carriesSession)
{
    // Owns the reply from here: any return or throw below schedules its deletion.
    const std::unique_ptr<QNetworkReply, DeleteLater> owner(reply);

    // A hard limit on the whole exchange; the transfer timeout of Qt only counts idle time,
    // so a server that trickles bytes would never time out.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(TimedOutProperty, true);
        reply->abort();
    });
    timer->start(timeout);

    co_await reply;
    timer->stop();

    // Checked before the status, because an aborted reply has no HTTP status and would otherwise
    // surface only as a network error.
    if (reply->property(TimedOutProperty).toBool())
        throw BackendError(0, u"The backend did not answer within %1 ms"_s.arg(timeout.count()));

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means no answer arrived at all; Qt's error text is passed on with status 0.
    if (!statusAttribute.isValid())
        throw BackendError(0, reply->errorString());

    BackendResponse response;
    response.status = statusAttribute.toInt();
    response.body = reply->readAll();
    response.contentRange = reply->rawHeader("Content-Range");
    if (response.status >= 200 && response.status < 300) {
        // The connection broke before the announced length: what arrived may parse, yet is cut.
        if (reply->error() != QNetworkReply::NoError)
            throw BackendError(0, u"The answer broke off: %1"_s.arg(reply->errorString()));
        co_return response;
    }

    BackendError error = backendErrorFromAnswer(response.status, response.body);
    // Either the HTTP status or the status of the error built from the body counts, and only for a
    // request that carried the session token.
    if (carriesSession && (response.status == 401 || error.status() == 401))
        Q_EMIT sessionRejected();
    throw error;
}
