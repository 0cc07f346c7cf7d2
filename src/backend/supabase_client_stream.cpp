#include "backend/supabase_client.h"

#include "backend/answer_error.h"
#include "backend/backend_error.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoroNetworkReply>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *TimedOutProperty = "solmaruTimedOut";

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

QCoro::Task<BackendResponse> SupabaseClient::sendFile(BackendRequest request, QString filePath,
                                                      std::chrono::milliseconds timeout)
{
    if (m_url.isEmpty())
        throw BackendError(0, u"The backend address is not configured"_s);
    if (!request.url.isValid())
        throw BackendError(0, u"Invalid backend address: %1"_s.arg(request.url.errorString()));

    // Owned by the reply below, so it lives exactly as long as the upload reads from it.
    auto *file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString why = file->errorString();
        delete file;
        throw BackendError(0, u"Cannot read %1: %2"_s.arg(filePath, why));
    }

    const bool carriesSession = !m_sessionToken.isEmpty();
    QNetworkRequest networkRequest(request.url);
    networkRequest.setRawHeader("apikey", m_anonKey.toUtf8());
    networkRequest.setRawHeader("Authorization",
                                "Bearer " + (carriesSession ? m_sessionToken : m_anonKey).toUtf8());
    networkRequest.setRawHeader("X-Client-Info", QByteArrayLiteral("solmaru/" SOLMARU_VERSION));
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, file->size());

    QNetworkReply *reply = network()->sendCustomRequest(networkRequest, request.method, file);
    file->setParent(reply);
    const std::unique_ptr<QNetworkReply, DeleteLater> owner(reply);

    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(TimedOutProperty, true);
        reply->abort();
    });
    timer->start(timeout);

    co_await reply;
    timer->stop();

    if (reply->property(TimedOutProperty).toBool())
        throw BackendError(0, u"The backend did not answer within %1 ms"_s.arg(timeout.count()));

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        throw BackendError(0, reply->errorString());

    BackendResponse response;
    response.status = statusAttribute.toInt();
    response.body = reply->readAll();
    if (response.status >= 200 && response.status < 300)
        co_return response;

    BackendError error = backendErrorFromAnswer(response.status, response.body);
    if (carriesSession && (response.status == 401 || error.status() == 401))
        Q_EMIT sessionRejected();
    throw error;
}
