/*
 * Sends a request whose body is read from a file on disk, with the same checks, headers and reply
 * handling as send but with a time-out given by the caller.
 */
#include "backend/supabase_client.h"

#include "backend/backend_error.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

QCoro::Task<BackendResponse> SupabaseClient::sendFile(BackendRequest request, QString filePath,
                                                      std::chrono::milliseconds timeout)
{
    checkSendable(request);

    // Owned by the reply below, so it lives exactly as long as the upload reads from it.
    auto *file = new QFile(filePath);
    // A file that cannot be opened fails before any request goes out, with status 0 and the file's
    // error text.
    if (!file->open(QIODevice::ReadOnly)) {
        const QString why = file->errorString();
        delete file;
        throw BackendError(0, u"Cannot read %1: %2"_s.arg(filePath, why));
    }

    const bool carriesSession = !m_sessionToken.isEmpty();
    QNetworkRequest networkRequest = networkRequestFor(request, carriesSession);
    // The length is taken from the file's size, since the body is a device and not a byte array.
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    QNetworkReply *reply = network()->sendCustomRequest(networkRequest, request.method, file);
    // Parented only once the reply exists; receive's deferred deletion of the reply then frees the
    // file too.
    file->setParent(reply);
    QCoro::Task<BackendResponse> answer = receive(reply, timeout, carriesSession);
    BackendResponse response = co_await answer;
    co_return response;
}
