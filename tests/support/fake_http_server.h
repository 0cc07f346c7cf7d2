#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <utility>

class QTcpSocket;

struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // path and query exactly as sent
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
};

struct CannedResponse
{
    int status = 200;
    QByteArray body;
    bool hang = false; // read the request, never answer
    bool trickle = false; // announce the body, then send one byte of it every 50 ms
    QByteArray contentRange; // sent as Content-Range when not empty
    QByteArray contentType = "application/json";
    int delayMs = 0; // the whole answer only after this long
    // Content-Length as announced; larger than the body: the connection closes after the body.
    qsizetype announcedLength = -1;
};

// A minimal HTTP/1.1 server on 127.0.0.1 that records each request and answers with the
// queued responses in order (the fallback once the queue is empty). Keep-alive is honoured.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    bool listen();
    QString url() const;

    void enqueue(const CannedResponse &response) { m_queue.append(response); }
    // Answers the first request whose target ends with tail (requests sent side by side arrive
    // in any order); before the queue.
    void enqueueFor(const QByteArray &tail, const CannedResponse &response) { m_byTail.append({tail, response}); }
    void setFallback(const CannedResponse &response) { m_fallback = response; }
    // Answers every request by what it asks, before the queue and the fallback.
    void setResponder(std::function<CannedResponse(const RecordedRequest &)> responder)
    {
        m_responder = std::move(responder);
    }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const CannedResponse &response);
    void send(QTcpSocket *socket, const CannedResponse &response);
    CannedResponse responseFor(const QByteArray &target);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<CannedResponse> m_queue;
    QList<std::pair<QByteArray, CannedResponse>> m_byTail;
    CannedResponse m_fallback;
    std::function<CannedResponse(const RecordedRequest &)> m_responder;
    QList<RecordedRequest> m_requests;
};
